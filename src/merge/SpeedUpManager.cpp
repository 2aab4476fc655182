/*
 * Keeps the stock of speed-up seconds, counts it down once a second and tells the view and the
 * listeners about it. Purchases and videos both end in AddSpeedUP, which fills the stock and
 * switches the effect on; SecondsLoop drains it and switches it off. The stock lives twice, in
 * PlayerData for saving and in _CurrentTime for the loop, and the two must be changed together.
 */
#include "merge/SpeedUpManager.h"

#include <algorithm>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/PoolEnums.h"
#include "core/SoundManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeViews.h"
#include "merge/OfferTimer.h"
#include "merge/RewardedAds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"

namespace meadow {

void SpeedUpManager::OnSingletonAwake() {
    // A saved value outside 0..1800 is brought back into range before anything uses it.
    PlayerData::TotalTimeSpeedUp = std::clamp(PlayerData::TotalTimeSpeedUp, 0, MaxSeconds);
    if (PlayerData::TotalTimeSpeedUp > 0) {
        IsReadyToUse = true;
        _CurrentTime = PlayerData::TotalTimeSpeedUp;
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SpeedUp, true);
    }
    // Must be set before the coroutine starts, because SecondsLoop ends as soon as it finds it
    // false.
    IsUpdate = true;
    if (ISpeedUpView* view = MergeViews::speedUp.Get())
        view->Init(GameConfig::_DiamondBuySpeedUp, GameConfig::TimeSpeedUp);
    UpdateTimeProcess();
    SetTimeProcess(IsReadyToUse);
    StartCoroutine(SecondsLoop());
}

void SpeedUpManager::OnSingletonDestroy() {
    IsUpdate = false;
    PlayerData::SaveTime();
}

Routine SpeedUpManager::SecondsLoop() {
    while (IsUpdate) {
        co_await WaitForSeconds(1.0f);
        // The loop keeps ticking while the effect is off, so AddSpeedUP only has to set the flag
        // and never starts a second loop.
        if (!IsReadyToUse) continue;
        // The end is noticed one tick after the count reaches 0: with 1 second left, the first
        // tick shows zero and the next one switches off.
        if (_CurrentTime <= 0) {
            _CurrentTime = 0;
            PlayerData::TotalTimeSpeedUp = 0;
            IsReadyToUse = false;
            SetTimeProcess(false);
            PlayerData::SaveTime();
            ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SpeedUp, false);
        } else {
            _CurrentTime -= 1;
            PlayerData::TotalTimeSpeedUp = _CurrentTime;
            UpdateTimeProcess();
            PlayerData::SaveTime();
        }
    }
}

void SpeedUpManager::AddSpeedUP(int quantity) {
    // Time above the limit is lost: 1700 + 300 gives 1800.
    PlayerData::TotalTimeSpeedUp = std::clamp(PlayerData::TotalTimeSpeedUp + quantity, 0, MaxSeconds);
    UpdateTimeProcess();
    SetTimeProcess(true);
    // Without this copy the next tick would write the old count back over the added seconds.
    _CurrentTime = PlayerData::TotalTimeSpeedUp;
    PlayerData::SaveTime();
    IsReadyToUse = true;
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::SpeedUp, true);
}

void SpeedUpManager::FreeSpeedUp() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    // No skip action is passed, so an aborted video changes nothing here.
    RewardedAds::ShowRewardedAd(this, "FreeSpeedUp", [this] { OnBuySpeedUpCompleted(); });
}

void SpeedUpManager::BuySpeedUpDiamonds() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (PlayerData::Diamonds < GameConfig::_DiamondBuySpeedUp) return;
    // The price is taken and saved before the seconds are granted.
    PlayerData::Diamonds -= GameConfig::_DiamondBuySpeedUp;
    PlayerData::SaveDiamonds();
    OnBuySpeedUpCompleted();
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::RefreshUIDiamonds);
}

void SpeedUpManager::OnBuySpeedUpCompleted() { AddSpeedUP(GameConfig::TimeSpeedUp); }

void SpeedUpManager::UpdateTimeProcess() {
    const std::string text = Helper::ConvertToTime(PlayerData::TotalTimeSpeedUp);
    // The panel is redrawn only while open, the listeners in either case. The casts matter: 900 of
    // 1800 gives 0.5, where integer division would give 0.
    if (_isOpen)
        if (ISpeedUpView* view = MergeViews::speedUp.Get())
            view->UpdateTimeProcess(text, float(PlayerData::TotalTimeSpeedUp) / float(MaxSeconds));
    // Looping over a copy lets a listener register or unregister from inside its callback.
    auto listeners = _timeListeners;
    for (auto& l : listeners)
        if (l.owner) l.fn(text);
}

void SpeedUpManager::SetTimeProcess(bool shown) {
    if (ISpeedUpView* view = MergeViews::speedUp.Get()) view->SetTimeBarVisible(shown);
    auto listeners = _hubListeners;
    for (auto& l : listeners)
        if (l.owner) l.fn(shown);
}

void SpeedUpManager::EnableHud() {
    if (ApplicationManager* app = ApplicationManager::Instance()) app->SetDialog(this);
    _isOpen = true;
    if (ISpeedUpView* view = MergeViews::speedUp.Get()) view->EnableHud();
    UpdateTimeProcess();
    if (GameManager* game = GameManager::Instance()) game->DisableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudCoins();
    // Remembers that the panel was opened with no time left. DisableHud then shows the banner only
    // if time was gained meanwhile: opening at 0 and buying 300 shows it, opening at 120 does not.
    IsDisplaySpeedUp = PlayerData::TotalTimeSpeedUp == 0;
}

void SpeedUpManager::DisableHud() {
    // A repeated close must not enable touch or ask for an interstitial again.
    if (!_isOpen) return;
    _isOpen = false;
    if (ApplicationManager* app = ApplicationManager::Instance()) app->UnSetDialog(this);
    if (ISpeedUpView* view = MergeViews::speedUp.Get()) view->DisableHud();
    if (GameManager* game = GameManager::Instance()) game->EnableTouch();
    if (IMainHud* hud = MergeViews::Hud()) hud->EnableHudLevel();
    if (IsDisplaySpeedUp && PlayerData::TotalTimeSpeedUp >= 1) {
        if (GameObject* banner = Pool::Get(int(PoolEnums::PoolId::FxUIDisplaySpeedUp), false)) {
            banner->transform()->SetPosition(Vector3{0, 5, 0});
            banner->SetActive(true);
        }
    }
    MergeHooks::ShowInterstitial();
    if (OfferTimer* offers = OfferTimer::Instance()) offers->InvokeRandomOpen();
}

void SpeedUpManager::RegisterSpeedUpHub(Component* owner, std::function<void(bool)> fn) {
    _hubListeners.push_back({Ref<Component>(owner), std::move(fn)});
}

void SpeedUpManager::UnRegisterSpeedUpHub(Component* owner) {
    // Removes the owner's entries and, in passing, those whose owner no longer lives.
    std::erase_if(_hubListeners, [owner](auto& l) { return !l.owner || l.owner.Get() == owner; });
}

void SpeedUpManager::RegisterSpeedUpTime(Component* owner, std::function<void(const std::string&)> fn) {
    _timeListeners.push_back({Ref<Component>(owner), std::move(fn)});
}

void SpeedUpManager::UnRegisterSpeedUpTime(Component* owner) {
    std::erase_if(_timeListeners, [owner](auto& l) { return !l.owner || l.owner.Get() == owner; });
}

}  // namespace meadow
