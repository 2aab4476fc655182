/*
 * Turns the time since the saved online stamp into a coin amount, shows it in a dialog and credits
 * it when the dialog closes. EnableOfflineProfit fills _RevenueOffline and _RevenueUnit and opens
 * the panel, a finished video doubles that pair and closes it, and DisableOfflineManager hands
 * over to UpdateValueEarned. Here the stamp moves either when nothing is due or together with the
 * credit. Views, HUD and managers are looked up at each use, and the credit goes through without
 * them.
 */
#include "merge/OfflineManager.h"

#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/RewardedAds.h"
#include "platform/engine/Log.h"

namespace meadow {

const OfflineData& OfflineManager::Table() const { return _OfflineData ? *_OfflineData : GameTables::Offline(); }

void OfflineManager::EnableOfflineProfit(double p, int pu) {
    IsWatchAdsCompleted = false;
    DateTime now = Helper::GetUtcTime();
    DateTime last;
    // An unreadable stamp counts as now: nothing is paid and the stamp is rewritten below.
    Helper::ParseUtcTime(PlayerData::_LastTimeOnline, last);
    double seconds = DateTime::SecondsBetween(last, now);
    double capped = Table().GetMaxSeconds(seconds);
    // A fresh install was never away: no panel for the seconds since start-up.
    if (capped <= 0 || (std::trunc(p) == 0 && pu == 0) || !PlayerData::hadTimeOnline) {
        // Also reached when the rate truncates to zero in unit 0: 0.9 with unit 0 pays nothing,
        // while 0.9 with unit 1 goes on.
        PlayerData::_LastTimeOnline = Helper::GetUtcTimeString();
        PlayerData::SaveLastTimeOnline();
        return;
    }
    // Whole hours pick the percentage, but the seconds stay exact: 5400 s looks up hour 1 and
    // still pays for 5400 s.
    int hours = int(capped / 3600.0);
    float pct = Table().GetPercentProfit(hours);
    // Adds onto the pair instead of assigning it, so it relies on UpdateValueEarned having zeroed
    // both after the last payment.
    Helper::AddValue(_RevenueOffline, _RevenueUnit, p, pu, capped * double(pct));
    _watchAdsUsable = true;
    if (IOfflineView* view = MergeViews::offline.Get()) {
        view->UpdateTextRevenue(MergeText::Amount(_RevenueOffline, _RevenueUnit, false));
        view->EnableWatchAds();
    }
    EnableOfflineManager();
}

void OfflineManager::EnableOfflineManager() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (IOfflineView* view = MergeViews::offline.Get()) view->EnableHud();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
}

void OfflineManager::WatchAdsForRevenue() {
    if (!CanDoubleReward()) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    RewardedAds::ShowRewardedAd(this, "WatchAdsForRevenue", [this] { OnWatchAdsCompleted(); });
}

void OfflineManager::OnWatchAdsCompleted() {
    // Asked again because the panel may have been closed while the video ran; the amount is then
    // already paid and zeroed.
    if (!CanDoubleReward()) return;
    _RevenueOffline *= 2;
    // Doubling 600 gives 1200, more than one 1000-step of the unit, so the pair is normalised
    // before it is shown and paid.
    Helper::FixUnit(_RevenueOffline, _RevenueUnit);
    _watchAdsUsable = false;
    if (IOfflineView* view = MergeViews::offline.Get()) {
        view->DisableWatchAds();
        view->UpdateTextRevenue(MergeText::Amount(_RevenueOffline, _RevenueUnit, false));
    }
    IsWatchAdsCompleted = true;
    DisableOfflineManager();
}

void OfflineManager::DisableOfflineManager() {
    // Closing pays, so a second call must stop here. The flag falls before the dialog and the view
    // are told, which also stops a nested call from either.
    if (!_isOpen) return;
    _isOpen = false;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (IOfflineView* view = MergeViews::offline.Get()) view->Close();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    UpdateValueEarned();
}

void OfflineManager::UpdateValueEarned() {
    // Credited now; the coins that fly to the counter only show it.
    Helper::AddValue(PlayerData::Coins, PlayerData::CoinUnit, _RevenueOffline, _RevenueUnit);
    PlayerData::SaveCoins();
    PlayerData::_LastTimeOnline = Helper::GetUtcTimeString();
    PlayerData::SaveLastTimeOnline();
    _RevenueOffline = 0;
    _RevenueUnit = 0;
    Ref<OfflineManager> self(this);
    auto landed = [self] {
        if (OfflineManager* m = self.Get())
            ActionManagerExtension::PostActionEvent(m, ActionEnums::ActionID::RefreshUICoins);
    };
    // Without effects or a HUD to fly to, the counter is refreshed at once.
    GameActionManager* actions = GameActionManager::Instance();
    IMainHud* hud = MergeViews::Hud();
    if (actions && hud)
        actions->InstanceFxCoins(WholeDefine::fx_itemBeginPos, hud->GetPositionHubCoins(), 10, landed);
    else
        landed();
}

}  // namespace meadow
