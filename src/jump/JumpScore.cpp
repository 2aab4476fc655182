/*
 * Scores a character's contacts with blocks and passes each new total to the ranking panel. Start
 * obtains the row by tag; CalScore measures the distance to the block's centre, updates total and
 * streak, then shuts itself off through isCal until the delayed StopCal turns it on again.
 */
#include "jump/JumpScore.h"

#include <algorithm>

#include "jump/BlockManager.h"
#include "jump/CubeLogic.h"
#include "jump/Jump.h"
#include "jump/JumpEffects.h"
#include "jump/ScoreManager.h"
#include "platform/engine/GameObject.h"

namespace meadow {

void JumpScore::Start() {
    if (ScoreManager* scores = ScoreManager::Instance()) scores->SetScoreText(*this, gameObject()->tag());
}

int JumpScore::CalScore(GameObject* cube) {
    if (!isCal || !cube) return 0;
    // The first contact clears isBegin for any tag, but only an AIPlayer leaves unscored, and it
    // leaves before isCal is cleared, so its next contact can score at once.
    if (isBegin) {
        isBegin = false;
        if (gameObject()->CompareTag("AIPlayer")) return 0;
    }
    Jump* jump = gameObject()->GetComponent<Jump>();
    Vector3 p = jump ? jump->GetAdjustPos() : transform()->position();
    auto* logic = cube->GetComponent<CubeLogic>();
    Vector3 c = logic ? logic->CenterPosition() : cube->transform()->position();
    float dist = (p - c).Magnitude();
    BlockManager* blocks = BlockManager::Instance();
    float centerLength = blocks ? blocks->centerLength : 0.3f;
    int gained;
    if (dist < centerLength) {
        gained = seriesCount * 2;
        score += gained;
        seriesCount += 1;
        if (blocks) {
            blocks->PlayCenterEffect(p);
            // seriesCount has already grown here: the first centre landing gives n = 0, the second
            // 1, and from the sixth on it stays at 5.
            int n = std::min(seriesCount - 2, 5);
            for (int i = 1; i <= n; ++i) blocks->AddAnotherCenterEffect(p, float(i) * 0.2f);
        }
    } else {
        score += 1;
        seriesCount = 1;
        gained = 1;
    }
    ScoreEffect(gained, p);
    isCal = false;
    Invoke("StopCal", [this] { StopCal(); }, 1.0f);
    if (ScoreManager* scores = ScoreManager::Instance()) scores->SetScore(*this);
    return gained;
}

void JumpScore::ScoreEffect(int gained, Vector3 roleCenter) { JumpEffects::ScoreLabel(gained, roleCenter); }

void JumpScore::StopCal() { isCal = true; }

}  // namespace meadow
