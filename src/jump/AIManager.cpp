/*
 * Creates the rival characters and steers their hops. Creation and turns are both delayed through
 * Invoke: InitRole fills the role, jump and score references when its timer fires, and CalJumpPos
 * later uses the jump references to aim. Until then the references are null, so each use checks
 * them first. Positions, templates and misses are drawn from the manager's own rng, which is
 * seeded on awake before Start makes the first draws.
 */
#include "jump/AIManager.h"

#include "core/GameConfig.h"
#include "jump/BlockManager.h"
#include "jump/Jump.h"
#include "jump/JumpScore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace meadow {

void AIManager::OnSingletonAwake() {
    rng.Seed(JumpRandom::SeedFromGame());
}

void AIManager::Start() { CreateAI(); }

Vector3 AIManager::SpawnOffset() {
    auto axis = [this] {
        // Two draws per axis, one for the side and one for the distance: e runs from 10 to 19,
        // giving 0.5 to 0.95 of a unit either way. The lower bound keeps a role from starting
        // right on the drop point.
        int roll = rng.Range(0, 100);
        int e = rng.Range(10, 20);
        return roll < 50 ? -float(e) / 20.0f : float(e) / 20.0f;
    };
    float x = axis();
    float z = axis();
    return {x, 0, z};
}

void AIManager::CreateAI() {
    BlockManager* blocks = BlockManager::Instance();
    // Without a block manager the roles start around a fixed point 5 units up.
    Vector3 base = blocks ? blocks->curBlockPos + blocks->beginHeight : Vector3{0, 5, 0};
    InitRole(base + SpawnOffset(), AIIndex::AI1, 0.6f, false);
    InitRole(base + SpawnOffset(), AIIndex::AI2, 1.0f, false);
}

void AIManager::CreatePrincess() {
    BlockManager* blocks = BlockManager::Instance();
    Vector3 base = blocks ? blocks->curBlockPos + blocks->beginHeight : Vector3{0, 5, 0};
    InitRole(base + SpawnOffset(), AIIndex::AIPrincess, 0.6f, true);
}

void AIManager::InitRole(Vector3 at, AIIndex index, float waitTime, bool isPrincess) {
    // The template is drawn now, so the draws do not depend on when the others run.
    BlockManager* blocks = BlockManager::Instance();
    int count = blocks ? blocks->roleCount : 1;
    // Templates are numbered from 1, so with a count of 8 a rival gets 1 to 8. The princess takes
    // the last one and uses no draw.
    int level = isPrincess ? count : rng.Range(0, count) + 1;
    // The block manager is looked up again because it may be gone when the timer fires; the
    // position and level were already fixed at the call.
    Invoke("InitRole", [this, at, index, level] {
        BlockManager* b = BlockManager::Instance();
        if (!b || !b->roleList) return;
        GameObject* role = b->roleList(level);
        if (!role) return;
        role->transform()->SetPosition(at);
        role->transform()->SetRotation(Quaternion::Identity());
        role->SetTag(std::string(Global::tag_aiPlayer));
        role->SetLayerRecursively(Global::layer_aiPlayer);
        role->SetName(index == AIIndex::AI1 ? "AI1" : index == AIIndex::AI2 ? "AI2" : "Princess");
        // Rivals stand wherever they touch a top, even on its rim; only a hop beside it drops them.
        if (auto* jump = role->GetComponent<Jump>()) jump->FreezeRig(true);
        switch (index) {
            case AIIndex::AIPrincess: mPrincess = role; break;
            case AIIndex::AI2:
                mAI2 = role;
                AI2_Jump = role->GetComponent<Jump>();
                AI2_Score = role->GetComponent<JumpScore>();
                break;
            case AIIndex::AI1:
                mAI1 = role;
                AI1_Jump = role->GetComponent<Jump>();
                AI1_Score = role->GetComponent<JumpScore>();
                break;
        }
        // Runs after each arrival for whichever rivals exist, so AI1 is set again when AI2
        // appears.
        if (Jump* j = AI1_Jump.Get()) j->SetMatInAIState();
        if (Jump* j = AI2_Jump.Get()) j->SetMatInAIState();
    }, waitTime);
}

void AIManager::BeginAI(float waitTime, Vector3 center) {
    Invoke("BeginAI", [this, center] { CalJumpPos(center, AIIndex::AI1); }, waitTime);
    // The second rival moves later: a wait of 2 s puts AI1 at 2 s and AI2 at 3 s.
    Invoke("BeginAI", [this, center] { CalJumpPos(center, AIIndex::AI2); }, waitTime * 1.5f);
}

void AIManager::CalJumpPos(Vector3 center, AIIndex index) {
    // The princess maps to null here, so she takes no turn.
    Jump* jump = index == AIIndex::AI1 ? AI1_Jump.Get() : index == AIIndex::AI2 ? AI2_Jump.Get() : nullptr;
    if (!jump) return;
    Vector3 target = center;
    // Rolls 0 to 49 aim at the exact centre. Otherwise each axis shifts by b/15, so b = 3 moves
    // the target 0.2 of a unit, and b = 0 leaves that axis centred.
    if (rng.Range(0, 100) >= 50) {
        auto axis = [this] {
            int roll = rng.Range(0, 100);
            int b = rng.Range(0, 15);
            return roll < 50 ? -float(b) / 15.0f : float(b) / 15.0f;
        };
        target.x += axis();
        target.z += axis();
    }
    jump->AIPress(target);
}

void AIManager::ResetScore() {
    // Scores restart at 1, not 0.
    if (JumpScore* s = AI1_Score.Get()) s->score = 1;
    if (JumpScore* s = AI2_Score.Get()) s->score = 1;
}

}  // namespace meadow
