/*
 * Presents a newly unlocked animal with its two bars, a coin gift and a video button. Build makes
 * the hidden panel and links it to UnlockManager. SetItem and SetGift supply the values, and
 * EnableHud opens the panel with a pop and a sound. The two groups of text are separate:
 * RefreshLanguage rewrites the captions, while the name and the amount stay as last set. The
 * buttons call the manager, which has to call DisableHud for the panel to close.
 */
#include "panels/UIUnlockManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/SoundManager.h"
#include "merge/UIAnimalIcon.h"
#include "merge/UIPanelFx.h"
#include "panels/PanelWidgets.h"
#include "panels/UnlockManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

using namespace PanelColors;

// The button callbacks hold the raw view pointer, so the view must live as long as the panel.
UIUnlockManager* UIUnlockManager::Build(GameObject* canvas) {
    GameObject* holder = GameObject::Create("Unlock", canvas);
    holder->AddComponent<RectTransform>();
    auto* manager = holder->AddComponent<UnlockManager>();
    auto* view = holder->AddComponent<UIUnlockManager>();
    manager->_UiUnlockManager = view;

    GameObject* card = nullptr;
    view->_TransformUnlockHud = PanelWidgets::PanelRoot(canvas, "UnlockPanel", {600, 820}, Pink, &view->_LabelUnlocked,
                                                        [view] { view->Close(); }, &card);
    // The two circles and the icon share one centre. The glow shows as a ring (250 - 200) / 2 = 25
    // wide around the back circle.
    PanelWidgets::Circle(card, "Glow", 250, {0, 215}, Color::Bytes(255, 236, 170, 200));
    PanelWidgets::Circle(card, "Back", 200, {0, 215}, Color::Bytes(236, 246, 226));
    view->_IconItem = UIAnimalIcon::Create(card, 180, {0, 215});
    view->_NameItem = PanelWidgets::Label(card, "", 40, {500, 56}, {0, 68}, Ink, false);
    view->_LabelDescription = PanelWidgets::Label(card, "", 24, {500, 36}, {0, 24}, Color::Bytes(110, 104, 120), false);

    // Left alignment makes both captions start at the same x. Their boxes end at -160 + 75 = -85,
    // and the bars start at 70 - 150 = -80, so a wider caption box would run into its bar.
    view->_LabelEarning = PanelWidgets::Label(card, "", 24, {150, 34}, {-160, -34}, Color::Bytes(120, 112, 128), false);
    view->_LabelEarning->alignH = TextAlignH::Left;
    view->_ProcessBarEarning = PanelWidgets::Bar(card, "Earning", {300, 24}, {70, -34}, Color::Bytes(255, 190, 50));
    view->_LabelSpeed = PanelWidgets::Label(card, "", 24, {150, 34}, {-160, -80}, Color::Bytes(120, 112, 128), false);
    view->_LabelSpeed->alignH = TextAlignH::Left;
    view->_ProcessBarSpeed = PanelWidgets::Bar(card, "Speed", {300, 24}, {70, -80}, Color::Bytes(90, 180, 240));

    Image* gift = PanelWidgets::Pill(card, "Gift", {380, 80}, {0, -160}, Color::Bytes(255, 244, 214), 30);
    // The transform is kept because GetPositionGift reports where this coin is.
    view->_GiftIcon = PanelWidgets::IconImage(gift->gameObject(), Icon::Coin, 60, {-140, 0}, CoinGold)->transform();
    view->t_addCoin = PanelWidgets::Label(gift->gameObject(), "+0", 40, {260, 60}, {20, 0}, Color::Bytes(230, 150, 20), false);

    Button* video = PanelWidgets::MakeButton(card, "WatchAds", {400, 100}, {0, -280}, Purple, [view] { view->WatchAds(); }, 34);
    PanelWidgets::IconImage(video->gameObject(), Icon::Play, 52, {-150, 0}, Color::White());
    view->t_watchAds = PanelWidgets::Label(video->gameObject(), "", 34, {300, 60}, {30, 0});
    return view;
}

// Only subscribes; the captions are empty until EnableHud fills them.
void UIUnlockManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
}


bool UIUnlockManager::IsShown() const { return _TransformUnlockHud && _TransformUnlockHud->activeSelf(); }

// The bar values go to fillAmount without scaling or clamping, so the caller has to pass them in
// the form the bar expects. The name is not translated here either: after a language change it
// stays until the next call.
void UIUnlockManager::SetItem(int level, const std::string& name, float earning, float speed) {
    if (_IconItem) _IconItem->SetLevel(level);
    PanelWidgets::SetFitted(_NameItem, name);
    if (_ProcessBarEarning) _ProcessBarEarning->fillAmount = earning;
    if (_ProcessBarSpeed) _ProcessBarSpeed->fillAmount = speed;
}

// The amount comes ready formatted, and only the sign is added: "120" becomes "+120".
void UIUnlockManager::SetGift(const std::string& amount) {
    PanelWidgets::SetFitted(t_addCoin, "+" + amount);
}

// Any earlier tween is killed before the scale is set to zero, or it would go on writing its own
// scale during the new pop.
void UIUnlockManager::EnableHud() {
    UIPanelFx::Open(_TransformUnlockHud);
    if (_IconItem) {
        Transform* t = _IconItem->transform();
        Tweens::Kill(t);
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    }
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::unlock);
    RefreshLanguage();
}

// Finishes the pop first, so a panel closed within its 0.2 seconds does not keep a half-grown
// icon.
void UIUnlockManager::DisableHud() {
    if (_IconItem) Tweens::Complete(_IconItem->transform());
    UIPanelFx::Close(_TransformUnlockHud);
}

void UIUnlockManager::RefreshLanguage() {
    PanelWidgets::SetFitted(_LabelEarning, ApplicationLanguage::Text_label_earning);
    PanelWidgets::SetFitted(_LabelSpeed, ApplicationLanguage::Text_label_speed);
    PanelWidgets::SetFitted(_LabelUnlocked, ApplicationLanguage::Text_label_unlocked);
    PanelWidgets::SetFitted(_LabelDescription, ApplicationLanguage::Text_label_upgradeDes);
    PanelWidgets::SetFitted(t_watchAds, ApplicationLanguage::Text_label_watch_ads);
}

// Read at the moment of the call, so the result follows the icon if the panel moves. Without an
// icon it falls back to a fixed start position.
Vector3 UIUnlockManager::GetPositionGift() const {
    return _GiftIcon ? _GiftIcon->position() : WholeDefine::fx_itemBeginPos;
}

void UIUnlockManager::WatchAds() {
    if (UnlockManager* m = UnlockManager::Instance()) m->AddCoinsAds();
}

// Goes through the manager rather than calling this view's own DisableHud, so the manager knows
// that the panel was dismissed.
void UIUnlockManager::Close() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (UnlockManager* m = UnlockManager::Instance()) m->DisableHud();
}

}  // namespace meadow
