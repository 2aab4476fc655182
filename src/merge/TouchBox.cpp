/*
 * Runs a countdown that frame time lowers in Update and taps lower in GetReward. Once it is at
 * zero, a tap asks the GameManager for an animal and a success starts it again.
 */
#include "merge/TouchBox.h"

#include <algorithm>

#include "core/ApplicationManager.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "platform/engine/Time.h"

namespace meadow {

void TouchBox::Start() {
    _CurrentProcessTimeGetReward = _MaxTimeGetReward = DefaultSeconds;
    _IsReady = true;
}

void TouchBox::Update() {
    if (_CurrentProcessTimeGetReward > 0)
        _CurrentProcessTimeGetReward = std::max(0.0f, _CurrentProcessTimeGetReward - Time::deltaTime());
}

void TouchBox::GetReward() {
    if (!_IsReady) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnCraft);
    if (_CurrentProcessTimeGetReward > 0) {
        // The tap that empties the countdown gives nothing yet: with 0.4 seconds left it goes to 0
        // and returns, and the next tap collects.
        _CurrentProcessTimeGetReward = std::clamp(_CurrentProcessTimeGetReward - 1.0f, 0.0f, _MaxTimeGetReward);
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsFreeIndexGrid()) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
        return;
    }
    // The countdown restarts only for an animal that was really placed.
    if (game->SetRandomTouchBoxReward()) {
        _CurrentProcessTimeGetReward = _MaxTimeGetReward;
        // An animal from the touch box ends the tutorial's touch-box step.
        MergeHooks::PostCompletedTutorial(MergeHooks::TutorialHowToPlayGame);
    }
}

float TouchBox::Progress() const {
    // Guards the division; a box without waiting time counts as full. With 2 of 8 seconds left the
    // result is 0.75.
    if (_MaxTimeGetReward <= 0) return 1.0f;
    return std::clamp(1.0f - _CurrentProcessTimeGetReward / _MaxTimeGetReward, 0.0f, 1.0f);
}

}  // namespace meadow
