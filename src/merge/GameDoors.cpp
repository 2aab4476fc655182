// GameManager's doors to the challenge scenes.
#include <algorithm>
#include <string>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/LoadingManager.h"
#include "core/PlayerData.h"
#include "merge/ChallengeTrips.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

void AlertLocked() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoEnoughUnlockLevel();
}

std::string SceneName(SceneEnums::SceneID id) { return std::string(SceneEnums::GetSceneString(id)); }

}  // namespace

void GameManager::OpenLimited() { LeaveFor(SceneName(SceneEnums::SceneID::JumpJump), 1, false); }

void GameManager::OpenInfinite() {
    // The level lock is tested first, so a locked player sees the alert and no run is refilled or
    // offered.
    if (PlayerData::curLevel < Global::endlessUnlockLevel) {
        AlertLocked();
        return;
    }
    // LeaveFor tests this too, but here it also keeps a second tap during the fade from refilling
    // runs or opening the extra-run offer.
    if (_leaving) return;
    if (PlayerData::endlessCount < 1) {
        // A later UTC day refills the runs; the same day (or a clock set back) offers one more.
        if (!PlayerData::RefreshEndlessAllowance()) {
            Log::Info("PlayerData.endlessCount:" + std::to_string(PlayerData::endlessCount));
            if (!MergeHooks::openAddEndless || !MergeHooks::openAddEndless())
                Log::Info("[GameManager] no extra-run offer in this scene");
            return;
        }
        Log::Info("GameManager PlayerData.endlessTime:" + PlayerData::endlessTime);
    }
    LeaveFor(SceneName(SceneEnums::SceneID::JumpJump), 0, true);
}

void GameManager::OpenFlipJump() {
    if (PlayerData::LastLevelUnlocked < Global::unlockFlipModeLevel) {
        AlertLocked();
        return;
    }
    LeaveFor(SceneName(SceneEnums::SceneID::FlipJump), 1, false);
}

void GameManager::LeaveFor(const std::string& scene, int jumpMode, bool endless) {
    // One departure at a time: taps during the fade are ignored. The flag is set only once the
    // scene is known to exist, so a failed try leaves the doors usable.
    if (_leaving) return;
    Engine* engine = Engine::Current();
    if (!engine || !engine->HasScene(scene)) {
        Log::Error("[GameManager] no scene named " + scene + "; staying in the meadow");
        return;
    }
    _leaving = true;
    ChallengeTrips::OnDeparture(scene == SceneName(SceneEnums::SceneID::JumpJump), endless);
    // Captures copies and not this, since it may run only when the fade has ended. Everything is
    // saved before LoadScene.
    auto leave = [scene, jumpMode, endless] {
        PlayerData::SaveAnimalData();
        // LoadRevenueOffline reads this key on the next start of the meadow and, when it is not 0,
        // skips the offline profit.
        PlayerData::Save<int>("Quit", 1);
        if (endless) {
            // The endless run is taken here, at the actual departure, and not when the button is
            // tapped. The count stops at 0.
            PlayerData::endlessCount = std::max(0, PlayerData::endlessCount - 1);
            PlayerData::SaveEndlessCount();
        }
        PlayerData::Save<int>(std::string(Global::chara_jumpMode), jumpMode);
        if (Engine* e = Engine::Current()) e->LoadScene(scene);
    };
    if (FadeInOut* fade = FadeInOut::Instance()) fade->FadeOut(leave);
    else leave();
}

}  // namespace meadow
