/*
 * Runs the diamond shop dialog and the wait between its free gifts. The saved time of the last
 * gift decides whether the entry is open; _TimeForWaiting is only a displayed countdown, which a
 * coroutine lowers once a second while the dialog is open and RefreshTime sets again from the
 * clock. A gift goes from BuyFreeDiamonds through the rewarded video to OnFreeDiamonds, which pays
 * and stamps the new time.
 */
#include "merge/DiamondManager.h"

#include <algorithm>
#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/Payouts.h"
#include "merge/RewardedAds.h"

namespace meadow {

void DiamondManager::Start() {
    RefreshTime();
    IsUpdate = true;
    StartCoroutine(SecondsLoop());
}

void DiamondManager::OnSingletonDestroy() { IsUpdate = false; }

void DiamondManager::OnApplicationPause(bool paused) {
    if (!paused) RefreshTime();
}

int DiamondManager::RemainingSeconds() const {
    // An unreadable stamp, or one later than now (the clock went back), counts as
    // now and is rewritten: one full wait from here, no gift twice.
    DateTime last = PlayerData::SettleMoment(PlayerData::_LastTimeWatchAdsForFreeDiamonds,
                                             "PlayerTimeWatchAdsFreeDiamonds");
    // Whole elapsed seconds are subtracted, so the entry opens only after the full wait: 45.7 s
    // elapsed leaves 120 - 45 = 75, and 119.9 s still leaves 1.
    double elapsed = std::clamp(DateTime::SecondsBetween(last, Helper::GetUtcTime()), 0.0, double(WaitSeconds));
    return std::clamp(WaitSeconds - int(std::floor(elapsed)), 0, WaitSeconds);
}

void DiamondManager::RefreshTime() {
    int remaining = RemainingSeconds();
    _TimeForWaiting = remaining;
    // True means a wait is still running, not that the gift is ready.
    _IsReadyUpdate = remaining > 0;
    if (IDiamondShopView* view = MergeViews::diamondShop.Get())
        view->UpdateTime(remaining > 0, Helper::ConvertToTime(remaining));
}

Routine DiamondManager::SecondsLoop() {
    while (IsUpdate) {
        co_await WaitForSeconds(1.0f);
        if (!_IsReadyUpdate || !IsEnable) continue;
        // The countdown shows 0 for one tick, then the clock is asked again; if it still finds
        // time left, RefreshTime turns the countdown back on.
        if (_TimeForWaiting < 1) {
            _TimeForWaiting = 0;
            _IsReadyUpdate = false;
            RefreshTime();
        } else {
            _TimeForWaiting -= 1;
            if (IDiamondShopView* view = MergeViews::diamondShop.Get())
                view->UpdateTime(true, Helper::ConvertToTime(_TimeForWaiting));
        }
    }
}

void DiamondManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    if (IDiamondShopView* view = MergeViews::diamondShop.Get()) view->Show();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
    // The countdown stands still while the dialog is closed, so it is set from the clock on
    // opening.
    RefreshTime();
    IsEnable = true;
}

void DiamondManager::DisableHud() {
    // A second close must not release the touch block again or show another interstitial.
    if (!IsEnable) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (IDiamondShopView* view = MergeViews::diamondShop.Get()) view->Hide();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    IsEnable = false;
    MergeHooks::ShowInterstitial();
}

void DiamondManager::BuyFreeDiamonds() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (!IsFreeEntryReady() || !RewardedAds::IsReady()) return;
    RewardedAds::ShowRewardedAd(this, "WatchAdsAddDiamonds", [this] { OnFreeDiamonds(); });
}

void DiamondManager::OnFreeDiamonds() {
    // A second completion inside the wait (a late answer) pays nothing.
    if (!IsFreeEntryReady()) return;
    PayDiamonds(this, std::max(0, _FreeDiamondsValue));
    PlayerData::_LastTimeWatchAdsForFreeDiamonds = Helper::GetUtcTimeString();
    PlayerData::SaveLastTimeWatchAdsForFreeDiamonds();
    // Must follow the new stamp, from which it reads the next wait.
    RefreshTime();
}

}  // namespace meadow
