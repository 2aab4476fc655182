/*
 * Chooses where a revived bottle is put down and passes the outcome of the revive offer on to the
 * game. Positions pile up in one list through AddRelifePos, and GetClosePos picks from it when
 * RelifeAdsComplete runs. The list has to be cleared between levels, or positions of the old level
 * stay eligible.
 */
#include "FlipJump/FlipRelifePosManager.h"

#include <cmath>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipJump/WorldControl.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/PlayerData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace meadow {

void FlipRelifePosManager::AddRelifePos(const std::vector<Transform*>& _trans) {
    // Positions are copied now, so a transform that moves later does not move its revive place.
    // Null entries are skipped.
    for (Transform* t : _trans)
        if (t) l_relifePos.push_back(t->position());
}

Vector3 FlipRelifePosManager::ClosestTo(const std::vector<Vector3>& positions, float x, Vector3 fallback) {
    if (positions.empty()) return fallback;
    float best = 10000;
    size_t bestIndex = 0;
    bool found = false;
    for (size_t i = 0; i < positions.size(); ++i) {
        float d = std::fabs(positions[i].x - x);
        // The strict comparison keeps the earlier of two equal distances: for x 5, places at 3 and
        // 7 are both 2 away and the first listed wins. If nothing is nearer than 10000, the first
        // position is returned.
        if (d < best) {
            best = d;
            bestIndex = i;
            found = true;
        }
    }
    return found ? positions[bestIndex] : positions[0];
}

Vector3 FlipRelifePosManager::GetClosePos() const {
    Vector3 fallback;
    if (WorldControl* world = WorldControl::Instance()) fallback = world->LastCheckpoint();
    if (l_relifePos.empty()) Log::Warning("[FlipRelifePosManager] no revive positions; the bottle goes back to the start");
    BottleControl* bottle = BottleControl::Instance();
    // Without a bottle the search is made around x 0.
    float x = bottle ? bottle->transform()->position().x : 0;
    return ClosestTo(l_relifePos, x, fallback);
}

void FlipRelifePosManager::RelifeAdsComplete() {
    // The revive puts the bottle down at rest: off any skateboard, no speed, no spin.
    if (BottleControl* bottle = BottleControl::Instance()) bottle->ReviveAtPosition(GetClosePos());
    // The jump flag and the saved revive count are reset before OnRevived hands control back to
    // the game.
    if (ApplicationManager* app = ApplicationManager::Instance()) app->IsJump = false;
    PlayerData::Save<int>(std::string(Global::Key_flipRelifeCount), 0);
    if (GamePlayControl* play = GamePlayControl::Instance()) play->OnRevived();
    if (FlipUI* ui = FlipUI::Instance()) FlipUI::Show(ui->inGame, true);
}

void FlipRelifePosManager::SkipRelifeAds() {
    if (GamePlayControl* play = GamePlayControl::Instance()) play->OnFailed();
}


}  // namespace meadow
