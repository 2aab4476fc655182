/*
 * Runs the lucky wheel from spin button to paid reward and keeps the stock of spins in step with
 * the clock. DoSpinLuckyWheel leads through a video to DoSpin, which draws and saves a sector and
 * has the view turn to it; OnRotationCompleted shows the reward, and TapToGetReward pays it
 * through Grant. IsBusy spans that whole path and holds off closing, a second spin and the
 * granting of saved rewards. RefreshTime derives spins and countdown from the saved moment, while
 * SecondsLoop merely counts the shown seconds down in between.
 */
#include "panels/WheelLuckyManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/MergeViews.h"
#include "merge/Payouts.h"
#include "merge/RewardedAds.h"
#include "merge/SpeedUpManager.h"
#include "panels/UIWheelLucky.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

constexpr int MaxSpins = GameConfig::MaxNumberTurnForSpin;
constexpr int RefillSeconds = GameConfig::NextTimeWaitingForSpin;
// Three refills of 600 s. A missing or unreadable saved moment also counts as this long, which
// fills the wheel.
constexpr int MaxCountedSeconds = 1800;

std::string AmountText(RewardEnums::RewardId id, int quantity) {
    // Seconds read better as time on the wheel ("05:00"), counts as numbers.
    if (id == RewardEnums::RewardId::SpeedUp || id == RewardEnums::RewardId::X5RewardCoins)
        return Helper::ConvertToTime(quantity);
    if (ApplicationManager* app = ApplicationManager::Instance()) return app->AppendFromUnit(quantity, 0);
    return std::to_string(quantity);
}

}  // namespace

const WheelLuckyData& WheelLuckyManager::Data() const {
    return _WheelLuckyData ? *_WheelLuckyData : GameTables::Wheel();
}

void WheelLuckyManager::OnSingletonAwake() {
    // Must be set before SecondsLoop starts, since the loop ends as soon as it finds this false.
    IsUpdate = true;
    MergeHooks::openWheel = [this] {
        EnableWheelLuckyManager();
        return true;
    };
    // The saved count is forced into 0 to MaxSpins and written back, so a stored 7 becomes 3 in
    // both places.
    _spins = PlayerData::_LastNumberTurnSpin = std::clamp(PlayerData::_LastNumberTurnSpin, 0, MaxSpins);
    StartCoroutine(SecondsLoop());
}

void WheelLuckyManager::Start() {
    // The sectors show the table (the view may have been made after this manager).
    if (UIWheelLucky* view = _UiWheelLucky) {
        const WheelLuckyData& data = Data();
        int sectors = int(view->_ImageIcons.size());
        if (data.GetSize() > sectors) Log::Error("The Icons size Is smaller than data size");
        // Stops at the shorter of the two lists: a record without an icon holder is not shown, and
        // a holder without a record is left as it is.
        for (int i = 0; i < std::min(sectors, data.GetSize()); ++i) {
            const auto* p = data.Get(i);
            view->SetSector(i, p->Icon, AmountText(p->Id, p->Quantity));
        }
    }
    RefreshTime();
    StartCoroutine(GrantPendingWhenReady());
}

void WheelLuckyManager::OnSingletonDestroy() {
    IsUpdate = false;
    MergeHooks::openWheel = nullptr;
}

void WheelLuckyManager::OnApplicationPause(bool paused) {
    // SecondsLoop counts game seconds, so on return the time spent away is taken from the clock.
    if (!paused) RefreshTime();
}

int WheelLuckyManager::PendingSector() const { return PlayerData::Read<int>(Key_PendingSector, -1); }

Routine WheelLuckyManager::GrantPendingWhenReady() {
    // The merge world must stand (its animals loaded) before reward animals can join it.
    co_await WaitUntil([] {
        GameManager* game = GameManager::Instance();
        // Without a GameManager there is no world to wait for, and the wait ends at once.
        return !game || game->_IsReady;
    });
    co_await NextFrame();
    // A spin may have begun during the wait. Its sector is saved under the same key and belongs to
    // the coming tap, so it must not be paid here.
    if (!IsBusy) GrantPending();
}

void WheelLuckyManager::GrantPending() {
    int sector = PendingSector();
    if (sector < 0) return;
    // The table may no longer have the saved sector; clearing the key keeps this from repeating at
    // each opening.
    if (!Data().Get(sector)) {
        Log::Warning("[WheelLucky] the saved sector " + std::to_string(sector) + " is not on the wheel; dropped");
        PlayerData::Save<int>(Key_PendingSector, -1);
        return;
    }
    Log::Info("[WheelLucky] granting the reward of an unfinished spin (sector " + std::to_string(sector) + ")");
    Grant(sector);
}

// ---- the dialog ----

void WheelLuckyManager::EnableWheelLuckyManager() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    if (UIWheelLucky* view = _UiWheelLucky) view->Show();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
    IsEnable = true;
    if (!IsBusy) GrantPending();
    RefreshTime();
}

void WheelLuckyManager::DisableWheelLuckyManager() {
    // The wheel stays open during a spin, because the drawn reward is still waiting for its tap.
    if (IsBusy || !IsEnable) return;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (UIWheelLucky* view = _UiWheelLucky) view->Hide();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    IsEnable = false;
}

// ---- spins ----

void WheelLuckyManager::RefreshTime() {
    DateTime last;
    double elapsed = MaxCountedSeconds;
    if (!PlayerData::_LastTimeSpinLucky.empty() && Helper::ParseUtcTime(PlayerData::_LastTimeSpinLucky, last))
        elapsed = DateTime::SecondsBetween(last, Helper::GetUtcTime());
    // A clock set back counts nothing; a clock far ahead refills at most three spins.
    int e = int(std::clamp(elapsed, 0.0, double(MaxCountedSeconds)));
    // Whole refills are added. With 0 spins and e = 1300, (1300 - 100) / 600 gives 2 spins; with e
    // = 250 nothing is added and w below becomes 350.
    _spins = std::clamp(_spins + (e - e % RefillSeconds) / RefillSeconds, 0, MaxSpins);
    PlayerData::_LastNumberTurnSpin = _spins;
    PlayerData::SaveNumberTurnSpin();
    int w = RefillSeconds - e;
    if (_spins == MaxSpins) w = 0;
    // The counted refills are used up, so the saved moment moves to now and a full wait begins.
    // Otherwise the next call would add the same spins again. For e = 1300, w is -700 here and
    // becomes 600.
    if (w <= 0 && _spins < MaxSpins) {
        PlayerData::_LastTimeSpinLucky = Helper::GetUtcTimeString();
        PlayerData::SaveLastTimeSpinLucky();
        w = RefillSeconds;
    }
    _TimeForWaiting = std::max(0, w);
    // False just for a full wheel, whose wait is 0; SecondsLoop then idles until a spin is used.
    _IsReadyUpdate = _TimeForWaiting >= 1 || _spins < MaxSpins;
    ShowTime();
}

void WheelLuckyManager::ShowTime() {
    UIWheelLucky* view = _UiWheelLucky;
    if (!view) return;
    view->RefreshTimeSpin(_IsReadyUpdate && _spins < MaxSpins);
    view->UpdateTimeNextSpin(Helper::ConvertToTime(_TimeForWaiting));
    view->RefreshUINumberSpin(_spins, MaxSpins);
}

Routine WheelLuckyManager::SecondsLoop() {
    while (IsUpdate) {
        co_await WaitForSeconds(1.0f);
        // While the wheel is closed the countdown stands still; opening it calls RefreshTime,
        // which works the wait out afresh.
        if (!_IsReadyUpdate || !IsEnable) continue;
        if (_TimeForWaiting < 1) {
            _TimeForWaiting = 0;
            _IsReadyUpdate = false;
            // The wait has run out: the clock, not this counter, decides whether a spin has come
            // back.
            RefreshTime();
        } else {
            _TimeForWaiting -= 1;
            ShowTime();
        }
    }
}

void WheelLuckyManager::DoSpinLuckyWheel() {
    if (IsBusy) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (_spins <= 0) {
        if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertWheelLuckTimes();
        return;
    }
    // Checked before the video, so that nobody watches one for a spin that cannot happen.
    if (Data().GetSize() == 0) {
        Log::Error("[WheelLucky] the wheel has no sectors; no spin");
        return;
    }
    RewardedAds::ShowRewardedAd(this, "DoSpinLuckyWheel", [this] { DoSpin(); });
}

void WheelLuckyManager::DoSpin() {
    // Tested again because this runs after the video, when the state may differ from the moment
    // the button was pressed.
    if (IsBusy || _spins <= 0) return;
    const WheelLuckyData& data = Data();
    int k = data.GetRandomIndex();
    if (k < 0) return;
    _SectorIndex = k;
    _RewardId = data.Get(k)->Id;
    // Saved before anything else: from here the reward belongs to the player.
    PlayerData::Save<int>(Key_PendingSector, k);
    // A full wheel has no wait running, so its saved moment may be long past. The wait starts now,
    // before RefreshTime below, which would otherwise hand the used spin straight back. With fewer
    // spins the running wait is kept.
    if (_spins == MaxSpins) {
        PlayerData::_LastTimeSpinLucky = Helper::GetUtcTimeString();
        PlayerData::SaveLastTimeSpinLucky();
    }
    _spins -= 1;
    PlayerData::_LastNumberTurnSpin = _spins;
    PlayerData::SaveNumberTurnSpin();
    IsBusy = true;
    IsReadyToGetReward = false;
    RefreshTime();
    UIWheelLucky* view = _UiWheelLucky;
    // The angle follows the sectors drawn in the view; the table's size stands in when there is no
    // view or it has no icon holders.
    int sectors = view && !view->_ImageIcons.empty() ? int(view->_ImageIcons.size()) : data.GetSize();
    float s = 360.0f / float(std::max(1, sectors));
    // Full rounds first, then the middle of sector k. With 5 rounds, 8 sectors and k = 2: s = 45,
    // and 1800 + 90 + 22.5 = 1912.5 degrees.
    float target = float(_MaxRoundRotation) * 360.0f + s * float(k) + s * 0.5f;
    if (view && view->isActiveAndEnabled())
        view->SetRotation(target, _SpinSeconds);
    else
        OnRotationCompleted();
}

void WheelLuckyManager::OnRotationCompleted() {
    // A tap counts for nothing until the reward animation reports its end through OnRewardShown.
    // Without an active view there is no animation to wait for, and the reward is ready at once.
    IsReadyToGetReward = false;
    const auto* p = Data().Get(_SectorIndex);
    if (!p) {
        IsBusy = false;
        return;
    }
    if (UIWheelLucky* view = _UiWheelLucky; view && view->isActiveAndEnabled())
        view->ShowReward(p->Icon, AmountText(p->Id, p->Quantity));
    else
        IsReadyToGetReward = true;
}

void WheelLuckyManager::TapToGetReward() {
    // Both flags are needed: the reward is on show and belongs to a running spin. Clearing the
    // first one below makes a double tap harmless.
    if (!IsReadyToGetReward || !IsBusy) return;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    IsReadyToGetReward = false;
    Grant(_SectorIndex);
    if (UIWheelLucky* view = _UiWheelLucky) view->CloseReward();
    _SectorIndex = -1;
    IsBusy = false;
}

void WheelLuckyManager::Grant(int sector) {
    const auto* p = Data().Get(sector);
    // Cleared first: a grant is paid once, whatever happens after.
    PlayerData::Save<int>(Key_PendingSector, -1);
    if (!p) return;
    int q = p->Quantity;
    switch (p->Id) {
        case RewardEnums::RewardId::X5RewardCoins:
            if (GameActionManager* actions = GameActionManager::Instance()) actions->SetMultiRewardCoins(q);
            break;
        case RewardEnums::RewardId::Diamonds: PayDiamonds(this, q); break;
        case RewardEnums::RewardId::SpeedUp:
            if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) speedUp->AddSpeedUP(q);
            break;
        case RewardEnums::RewardId::Box: {
            GameManager* game = GameManager::Instance();
            if (!game) break;
            int made = 0;
            // Each success places one animal. The loop goes on after a failure, and made ends as
            // the number that found room, for instance 2 of 3.
            for (int i = 0; i < q; ++i)
                if (game->SetRandomReward()) ++made;
            if (made < q) {
                Log::Warning("[WheelLucky] the field had room for " + std::to_string(made) + " of " +
                             std::to_string(q) + " reward animals");
                if (ApplicationManager* app = ApplicationManager::Instance()) app->AlertNoMorePark();
            }
            break;
        }
        default: Log::Warning("[WheelLucky] a sector of kind Cash has no grant"); break;
    }
}

}  // namespace meadow
