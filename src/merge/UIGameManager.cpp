/*
 * Keeps the merge world's main HUD in step with the player's save and turns button taps into calls
 * on the managers. Awake registers the view, Start draws the saved counters and then subscribes to
 * the refresh events, and Update follows the touch box and draws diamond changes that were put
 * off. The counter redraws read PlayerData themselves, so a refresh event needs no amount in it.
 * Panel buttons pass through PanelTap(), which _IsInteractReady can shut, while the quick-buy
 * button and the touch box go round that gate. OnDestroy takes the view out of the places where it
 * was registered.
 */
#include "merge/UIGameManager.h"

#include <algorithm>
#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/Helper.h"
#include "core/LoadingManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeText.h"
#include "merge/OfferTimer.h"
#include "merge/SpeedUpManager.h"
#include "merge/TouchBox.h"
#include "merge/UIAnimalIcon.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace meadow {
namespace {

// SetText() and Show() accept null, so callers need no check of their own for a widget the layout
// leaves out.
void SetText(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A short punch of a widget's scale (coin counter, touch box).
void Punch(Transform* t, float amount, float seconds) {
    if (!t) return;
    // A second punch may come while the first still runs. Killing the old tween and going back to
    // scale one keeps repeated punches from adding up.
    Tweens::Kill(t);
    t->SetLocalScale(Vector3::One());
    // The way out takes 40% of the time and the way back 60%: amount 0.18 over 0.35 s grows to
    // 1.18 in 0.14 s and returns in 0.21 s. A negative amount dips inwards, as the button taps use
    // it.
    Tweens::Scale(t, 1.0f + amount, seconds * 0.4f)->SetEase(Ease::OutQuad)->OnComplete([t, seconds] {
        Tweens::Scale(t, 1.0f, seconds * 0.6f)->SetEase(Ease::OutBack);
    });
}

}  // namespace

void UIGameManager::Awake() {
    _instance = this;
    MergeViews::mainHud.Set(this);
    if (GameActionManager* actions = GameActionManager::Instance()) actions->levelView = this;
}

void UIGameManager::Start() {
    // GameActionManager may have been made after this view woke.
    if (GameActionManager* actions = GameActionManager::Instance()) actions->levelView = this;
    // Taps count from here on: _IsReady opens the touch box, and _IsInteractReady opens the panel
    // buttons until a SetStateInteractUI event changes it.
    _IsInteractReady = true;
    _IsReady = true;
    // Flights that start on the first frame aim at laid-out counters.
    if (UISystem* ui = UISystem::Get()) ui->Layout();
    UpdateTextCoins(false);
    UpdateTextDiamonds(false);
    UpdateTextCoca(false);
    UpdateTextLevel();
    UpdateTextExp();
    EnableHudLevel();
    RegisterEvents();
    RefreshLanguage();
    UpdateTextProfitPerSec();
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) {
        // The badge is drawn from the present state first, so a speed-up that is already running
        // shows without waiting for a listener to be called.
        Show(speedUpTime, speedUp->IsEnableSpeedUp());
        SetText(speedUpTimeText, Helper::ConvertToTime(PlayerData::TotalTimeSpeedUp));
        speedUp->RegisterSpeedUpHub(this, [this](bool shown) { Show(speedUpTime, shown); });
        speedUp->RegisterSpeedUpTime(this, [this](const std::string& text) { SetText(speedUpTimeText, text); });
    } else {
        Show(speedUpTime, false);
    }
}

void UIGameManager::Update() {
    if (TouchBox* box = TouchBox::Instance()) {
        if (_ImageProcessTimeGetReward) _ImageProcessTimeGetReward->fillAmount = box->Progress();
        bool ready = box->IsRewardReady();
        // The badge's own active state remembers the last frame. The punch therefore plays once,
        // when the animal becomes ready, and not on every frame it waits.
        if (touchBoxReady && touchBoxReady->activeSelf() != ready) {
            touchBoxReady->SetActive(ready);
            if (ready && touchBox) Punch(touchBox, 0.18f, 0.35f);
        }
    }
    // Serves a redraw asked for with isAnimation true. A plain redraw in between clears the flag,
    // so the same change is not drawn twice.
    if (_diamondsPending) {
        _diamondsPending = false;
        UpdateTextDiamonds(false);
    }
}

void UIGameManager::OnDestroy() {
    // Both listeners capture this and were registered under it, so they have to go before the view
    // does.
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) {
        speedUp->UnRegisterSpeedUpHub(this);
        speedUp->UnRegisterSpeedUpTime(this);
    }
    // Only its own entry is cleared: if another view has taken the place since, that one stays.
    // The check on _instance below follows the same rule.
    if (GameActionManager* actions = GameActionManager::Instance())
        if (actions->levelView == this) actions->levelView = nullptr;
    MergeViews::mainHud.Clear(this);
    if (_instance.Get() == this) _instance.Reset();
}

void UIGameManager::RegisterEvents() {
    using A = ActionEnums::ActionID;
    _coinsSub = ActionManagerExtension::SubscribeActionEvent(this, A::RefreshUICoins,
                                                             [this](const std::any&) { UpdateTextCoins(false); });
    _cocaSub = ActionManagerExtension::SubscribeActionEvent(this, A::RefreshUICoca,
                                                            [this](const std::any&) { UpdateTextCoca(false); });
    _diamondsSub = ActionManagerExtension::SubscribeActionEvent(this, A::RefreshUIDiamonds,
                                                                [this](const std::any&) { UpdateTextDiamonds(false); });
    _interactSub = ActionManagerExtension::SubscribeActionEvent(this, A::SetStateInteractUI, [this](const std::any& p) {
        // The pointer form of any_cast gives null for a payload that is not a bool, and the gate
        // then keeps its state instead of throwing.
        if (const bool* on = std::any_cast<bool>(&p)) _IsInteractReady = *on;
    });
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, A::RefreshLanguage,
                                                                [this](const std::any&) { RefreshLanguage(); });
}

// ---- counters ----

void UIGameManager::UpdateTextCoins(bool isAnimation) {
    // During an animation the old number stays on screen and only the flag is raised. Update()
    // does not follow up as it does for diamonds; the text changes with the next call that passes
    // false, such as the one from RefreshUICoins.
    if (isAnimation) {
        _IsRunningAnimation = true;
        return;
    }
    _IsRunningAnimation = false;
    const std::string text = MergeText::Coins(PlayerData::Coins, PlayerData::CoinUnit);
    SetText(_TextCoins, text);
    // Skipped while the coin header is hidden; EnableHudCoins() writes the text when it shows the
    // header.
    if (_IsEnableHudCoins) SetText(_TextCoinsHub, text);
}

void UIGameManager::UpdateTextDiamonds(bool isAnimation) {
    // The redraw is left to the next Update(), so several such calls in one frame cost one redraw.
    if (isAnimation) {
        _diamondsPending = true;
        return;
    }
    _diamondsPending = false;
    SetText(_TextDiamonds, std::to_string(PlayerData::Diamonds));
    // _lastDiamonds starts at -1, so the first draw never punches. After that only a changed
    // number does: 10 to 15 punches, 15 to 15 does not.
    if (_lastDiamonds >= 0 && PlayerData::Diamonds != _lastDiamonds && _TransformHubDiamonds)
        Punch(_TransformHubDiamonds, 0.15f, 0.3f);
    _lastDiamonds = PlayerData::Diamonds;
}

void UIGameManager::UpdateTextCoca(bool) {
    std::string text;
    // The application's own wording is preferred; MergeText stands in when there is no
    // ApplicationManager.
    if (ApplicationManager* app = ApplicationManager::Instance())
        text = app->GetPlayerCocaText(PlayerData::Coca, PlayerData::CocaUnit);
    else
        text = MergeText::Amount(PlayerData::Coca, PlayerData::CocaUnit, true);
    SetText(_TextCoca, text);
}

void UIGameManager::UpdateTextLevel() { SetLevelText(PlayerData::Level); }

void UIGameManager::UpdateTextExp() {
    // A need of zero or less is shown as the maximum, which also keeps the division below from a
    // zero divisor. Otherwise 30 of 120 gives a fill of 0.25 and the text "30/120".
    if (Contains::ExpNeedReach <= 0)
        SetExpBar(1.0f, "MAX");
    else
        SetExpBar(float(PlayerData::Exp) / float(Contains::ExpNeedReach),
                  std::to_string(PlayerData::Exp) + "/" + std::to_string(Contains::ExpNeedReach));
}

void UIGameManager::UpdateTextProfitPerSec() {
    if (EarningManager* earning = EarningManager::Instance())
        SetProfitText(MergeText::Format(ApplicationLanguage::Text_description_earning_each_sec,
                                        earning->GetProfitPerSec()));
    else
        SetProfitText(MergeText::Format(ApplicationLanguage::Text_description_earning_each_sec, "0"));
}

void UIGameManager::SetProfitText(const std::string& text) { SetText(_TextProfitPerSec, text); }

void UIGameManager::SetLevelText(int level) { SetText(_TextLevel, std::to_string(level)); }

void UIGameManager::SetExpBar(float fill, const std::string& text) {
    SetText(_TextExp, text);
    if (!_LevelProcess) return;
    // Only the bar is limited: experience of 130 with a need of 120 fills it to 1, while the text
    // still reads "130/120".
    fill = std::clamp(fill, 0.0f, 1.0f);
    // The running tween is completed, not just dropped, so the bar first jumps to its old target.
    // If 0.7 arrives while the bar is still moving from 0.2 to 0.5, the new tween starts at 0.5.
    if (_expTween && _expTween->IsActive()) _expTween->Complete();
    Image* bar = _LevelProcess;
    // A HUD that is inactive or disabled gets the final fill at once, so the bar is right when it
    // is shown again.
    if (!isActiveAndEnabled()) {
        bar->fillAmount = fill;
        return;
    }
    _expTween = Tweens::To([bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, fill,
                           HeaderExpTweenSeconds)
                    ->SetTarget(bar->gameObject());
}

void UIGameManager::SetFieldCounter(const std::string& text, Color) { SetText(fieldCounter, text); }

void UIGameManager::SetQuickBuy(const QuickBuyState& state) {
    SetText(_PriceText, state.priceText);
    // priceHolder hides the price together with its coin; a layout without it hides only the price
    // text. In the free state the ad icon is shown instead.
    if (GameObject* price = priceHolder ? priceHolder : (_PriceText ? _PriceText->gameObject() : nullptr))
        price->SetActive(!state.isFree);
    Show(_ShowCarIconAd, state.isFree);
    if (_ShowCarIcon) _ShowCarIcon->SetLevel(state.level);
    if (buyButtonImage) buyButtonImage->color = state.tint;
}

// ---- headers ----

void UIGameManager::EnableHudCoins() {
    // The coin and level headers take turns: showing one hides the other, here and in
    // EnableHudLevel().
    if (_TransformHubCoin) _TransformHubCoin->gameObject()->SetActive(true);
    if (_TransformHubLevel) _TransformHubLevel->gameObject()->SetActive(false);
    _IsEnableHudCoins = true;
    // Needed because UpdateTextCoins() skips this text while the header is hidden, so it may hold
    // an old amount.
    SetText(_TextCoinsHub, MergeText::Coins(PlayerData::Coins, PlayerData::CoinUnit));
}

void UIGameManager::EnableHudLevel() {
    if (_TransformHubCoin) _TransformHubCoin->gameObject()->SetActive(false);
    if (_TransformHubLevel) _TransformHubLevel->gameObject()->SetActive(true);
    _IsEnableHudCoins = false;
}

// ---- effect targets ----

Vector3 UIGameManager::PositionOf(Transform* t) { return t ? t->position() : WholeDefine::fx_itemBeginPos; }

// The icon is the target when the layout has one, otherwise the whole header. With neither,
// PositionOf() returns fx_itemBeginPos, so a flight still gets a position.
Vector3 UIGameManager::GetPositionHubCoins() { return PositionOf(coinIcon ? coinIcon : _TransformHubCoin); }
Vector3 UIGameManager::GetPositionHubDiamonds() { return PositionOf(_TransformHubDiamonds); }
Vector3 UIGameManager::GetPositionHubCoca() { return PositionOf(_TransformHubCoca); }
Vector3 UIGameManager::GetPositionHubExp() { return PositionOf(levelIcon ? levelIcon : _TransformHubLevel); }
Vector3 UIGameManager::GetPositionTouchBox() { return PositionOf(touchBox); }
Vector3 UIGameManager::GetPositionBuyButton() { return PositionOf(_MainCarBuyBtn ? _MainCarBuyBtn->transform() : nullptr); }

void UIGameManager::ShakeCoins() { Punch(coinIcon, Contains::ShakeScale, 0.25f); }

void UIGameManager::PlayGoldBurst() {
    if (goldBurst) goldBurst->Emit(6);
}

// ---- challenge labels ----

void UIGameManager::UpdateBestScore() {
    // A negative b means there is no second number and passes an empty string. Zero counts as a
    // number, so a limit of 0 would still be printed.
    auto fmt = [](const std::string& f, int a, int b = -1) {
        return MergeText::Format(f, std::to_string(a), b >= 0 ? std::to_string(b) : std::string());
    };
    // The unlock level itself already counts as unlocked: with a limit of 10, level 9 shows the
    // unlock text and level 10 the best score.
    if (PlayerData::curLevel < Global::endlessUnlockLevel)
        SetText(t_bestScore, fmt(ApplicationLanguage::Text_label_chara_unlock, Global::endlessUnlockLevel));
    else
        SetText(t_bestScore, fmt(ApplicationLanguage::Text_label_chara_bestScoreInBtn, PlayerData::bestScore));

    // A later UTC day refills the allowance (a clock set back never does).
    PlayerData::RefreshEndlessAllowance();
    // Has to follow the refresh above, or the first draw of a new day would show yesterday's
    // count.
    SetText(t_EndlessCount,
            fmt(ApplicationLanguage::Text_label_chara_endless, PlayerData::endlessCount, Global::maxEndlessCount));

    if (PlayerData::LastLevelUnlocked < Global::unlockFlipModeLevel) {
        SetText(_text_FlipLevel, fmt(ApplicationLanguage::Text_label_unlockFlipMode, Global::unlockFlipModeLevel));
    } else {
        // The saved flip level counts from 0 and a missing entry reads as 0, so the label adds
        // one: nothing saved shows 1, a saved 4 shows 5.
        int flipLevel = PlayerData::Read<int>(std::string(Global::Key_flipCurrentLevel), 0);
        SetText(_text_FlipLevel, ApplicationLanguage::Text_label_ChallengeLv + " " + std::to_string(flipLevel + 1));
    }
    SetText(_text_FlipMode, ApplicationLanguage::Text_label_FlipModeName);
}

void UIGameManager::HideChallengeBtn() { Show(challengeMenu, false); }

void UIGameManager::RefreshLanguage() {
    UpdateTextProfitPerSec();
    SetText(_Text_Challenge, ApplicationLanguage::Text_label_Challenge);
    // A current level below 1 is shown as 1.
    SetText(_text_Level, ApplicationLanguage::Text_label_ChallengeLv + " " + std::to_string(std::max(1, PlayerData::curLevel)));
    SetText(_text_Mode1, ApplicationLanguage::Text_label_Mode1);
    SetText(labelEndless, ApplicationLanguage::Text_label_InfinitMode);
    SetText(labelStage, ApplicationLanguage::Text_label_Challenge);
    SetText(labelBuyFree, ApplicationLanguage::Text_label_free);
    SetText(labelShop, ApplicationLanguage::Text_label_shop);
    SetText(labelWheel, ApplicationLanguage::Text_label_wheel_lucky);
    SetText(labelMissions, ApplicationLanguage::Text_label_missions);
    SetText(labelSettings, ApplicationLanguage::Text_label_settings);
    SetText(labelSpeedUp, ApplicationLanguage::Text_label_speed_up);
    SetText(labelExchange, ApplicationLanguage::Text_label_exchange);
    // The challenge labels mix localized formats with saved numbers, so they are rebuilt as a
    // whole. This also runs the daily refresh of the endless allowance.
    UpdateBestScore();
}

// ---- buttons ----

bool UIGameManager::PanelTap() {
    // Checked before the sound, so a locked button stays silent. Callers have to return on false,
    // as nothing else holds the panel back.
    if (!_IsInteractReady) return false;
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    return true;
}

void UIGameManager::GetReward() {
    // Asks for _IsReady and not for _IsInteractReady, so the touch box still answers while the
    // panel buttons are locked.
    if (!_IsReady) return;
    Punch(touchBox, -0.08f, 0.2f);
    if (TouchBox* box = TouchBox::Instance()) box->GetReward();
}

void UIGameManager::OpenShop() {
    if (!PanelTap()) return;
    // The hook is tested before it is called, since the scene may not have set it. An unset hook
    // and one that returns false end alike, with a log line and no panel; the other hook buttons
    // do the same.
    if (!MergeHooks::openShop || !MergeHooks::openShop()) Log::Info("[UIGameManager] no shop in this scene");
}

void UIGameManager::OpenSpeedUp() {
    if (!PanelTap()) return;
    // The offer timer's random opening is called off first, as the player is now opening the panel
    // by hand.
    if (OfferTimer* offers = OfferTimer::Instance()) offers->CancelInvokeRandomOpen();
    if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) speedUp->EnableHud();
}

void UIGameManager::OpenTradeCoca() {
    if (!PanelTap()) return;
    if (!MergeHooks::openTradeCoca || !MergeHooks::openTradeCoca())
        Log::Info("[UIGameManager] no currency exchange in this scene");
}

void UIGameManager::OpenDiamondsShop() {
    if (!PanelTap()) return;
    if (DiamondManager* shop = DiamondManager::Instance()) shop->EnableHud();
}

void UIGameManager::OpenWheelLucky() {
    if (!PanelTap()) return;
    if (!MergeHooks::openWheel || !MergeHooks::openWheel()) Log::Info("[UIGameManager] no lucky wheel in this scene");
}

void UIGameManager::OpenSettings() {
    if (!PanelTap()) return;
    if (!MergeHooks::openSettings || !MergeHooks::openSettings())
        Log::Info("[UIGameManager] no settings panel in this scene");
}

void UIGameManager::OpenMission() {
    if (!PanelTap()) return;
    if (!MergeHooks::openMissions || !MergeHooks::openMissions())
        Log::Info("[UIGameManager] no missions panel in this scene");
}

// Not a panel button: it stays usable while the tutorial locks the panels, as its lesson needs it.
void UIGameManager::MainBuyCar() {
    // The button dips at each tap, before GameManager is asked, so the dip does not tell whether
    // anything was bought.
    if (_MainCarBuyBtn) Punch(_MainCarBuyBtn->transform(), -0.06f, 0.2f);
    if (GameManager* game = GameManager::Instance()) game->MainBuyCar();
}

void UIGameManager::ToggleChallengeBtn() {
    // PanelTap() comes first, so the tap sounds even when the layout has no challenge menu.
    if (!PanelTap() || !challengeMenu) return;
    bool open = !challengeMenu->activeSelf();
    challengeMenu->SetActive(open);
    if (open) {
        // Redrawn at each unfolding, so the best score and the day's endless count are current
        // when the buttons appear.
        UpdateBestScore();
        Transform* t = challengeMenu->transform();
        // A quick fold and unfold can meet the former tween still running. It is killed before the
        // menu is set to a fifth of its height, from where it grows back to full scale.
        Tweens::Kill(t);
        t->SetLocalScale(Vector3{1, 0.2f, 1});
        Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    }
}

// The doors' rules and departures are GameManager's.
void UIGameManager::OpenLimited() {
    if (!PanelTap()) return;
    if (GameManager* game = GameManager::Instance()) game->OpenLimited();
}

void UIGameManager::OpenInfinite() {
    if (!PanelTap()) return;
    if (GameManager* game = GameManager::Instance()) game->OpenInfinite();
}

void UIGameManager::OpenFlipJump() {
    if (!PanelTap()) return;
    if (GameManager* game = GameManager::Instance()) game->OpenFlipJump();
}

}  // namespace meadow
