/*
 * Draws the currency exchange panel and turns its button taps into calls on CocaManager, which
 * keeps the amount and the cost. Build must run first, since it creates both components, links the
 * manager to the view and fills in the widget pointers used later. A tap plays a sound and goes to
 * the manager; the view keeps no amount of its own. Results reach the screen through
 * UpdateTextExchangeValue, which takes the amount from its caller and reads the cost from the
 * manager. While the panel is open, Update watches the coin balance and asks the manager to work
 * out the cost again when it changes.
 */
#include "panels/UICocaManager.h"

#include <any>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/MergeText.h"
#include "merge/UIPanelFx.h"
#include "panels/CocaManager.h"
#include "panels/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {

using namespace PanelColors;

// The components sit on a holder next to the panel under the canvas, not on the panel itself.
// Hiding the panel therefore leaves the holder active, so this view can still hear language events
// and poll IsShown.
UICocaManager* UICocaManager::Build(GameObject* canvas) {
    GameObject* holder = GameObject::Create("Exchange", canvas);
    holder->AddComponent<RectTransform>();
    auto* manager = holder->AddComponent<CocaManager>();
    auto* view = holder->AddComponent<UICocaManager>();
    manager->_UiCocaManager = view;

    GameObject* card = nullptr;
    // PanelRoot hands back the card through its last argument. The widgets below are parented to
    // that card, so this call has to come before them.
    view->_TransformHud = PanelWidgets::PanelRoot(canvas, "ExchangePanel", {600, 640}, Teal,
                                                  &view->_LabelCurrencyExchange, [view] { view->Close(); }, &card);
    // The rate: a coin pile for one unit.
    Image* rate = PanelWidgets::Pill(card, "Rate", {420, 110}, {0, 178}, Color::Bytes(232, 248, 245), 30);
    UICurrencyIcon::Create(rate->gameObject(), 64, {-150, 0})->SetCurrency(CurrencyEnums::CurrencyId::Coca);
    // The rate is a literal here and is not computed from the manager's values, so a changed rate
    // needs this text changed too.
    PanelWidgets::Label(rate->gameObject(), "1  =  10K", 38, {220, 60}, {10, 0}, Ink, false);
    UICurrencyIcon::Create(rate->gameObject(), 58, {150, 0})->SetCurrency(CurrencyEnums::CurrencyId::Cash);
    // What the player holds of the exchange currency.
    RectTransform* held = UIFactory::CreateElement("Held", card, {300, 40}, {0, 100});
    UICurrencyIcon::Create(held->gameObject(), 32, {-60, 0})->SetCurrency(CurrencyEnums::CurrencyId::Coca);
    view->_TextBalance = PanelWidgets::Label(held->gameObject(), "", 26, {200, 36}, {70, 0}, Teal, false);
    view->_TextBalance->alignH = TextAlignH::Left;

    // The amount with minus and plus, the cost under it.
    PanelWidgets::Pill(card, "Field", {280, 96}, {0, 24}, Color::White(), 24);
    // Shows a plain "0" in the affordable colour until the first UpdateTextExchangeValue call
    // replaces both text and colour.
    view->_IPValueExchange = PanelWidgets::Label(card, "0", 48, {260, 80}, {0, 24}, Affordable, false);
    Button* minus = PanelWidgets::MakeButton(card, "Minus", {96, 96}, {-200, 24}, Orange, [view] { view->Minus(); }, 48);
    PanelWidgets::Label(minus->gameObject(), "-", 60, {90, 90}, {0, 4});
    Button* plus = PanelWidgets::MakeButton(card, "Plus", {96, 96}, {200, 24}, Green, [view] { view->Plus(); }, 48);
    PanelWidgets::IconImage(plus->gameObject(), Icon::Plus, 52, {0, 0}, Color::White());
    RectTransform* cost = UIFactory::CreateElement("Cost", card, {400, 50}, {0, -56});
    UICurrencyIcon::Create(cost->gameObject(), 40, {-120, 0})->SetCurrency(CurrencyEnums::CurrencyId::Cash);
    view->_TextCost = PanelWidgets::Label(cost->gameObject(), "0", 32, {220, 46}, {10, 0}, Ink, false);

    Button* min = PanelWidgets::MakeButton(card, "Min", {200, 76}, {-115, -146}, Blue, [view] { view->Min(); }, 26);
    // The button captions start empty because RefreshLanguage writes them in the current language.
    view->_LabelMin = PanelWidgets::Label(min->gameObject(), "", 30, {186, 60}, {0, 0});
    Button* max = PanelWidgets::MakeButton(card, "Max", {200, 76}, {115, -146}, Blue, [view] { view->Max(); }, 26);
    view->_LabelMax = PanelWidgets::Label(max->gameObject(), "", 30, {186, 60}, {0, 0});
    Button* exchange = PanelWidgets::MakeButton(card, "Exchange", {430, 96}, {0, -248}, Purple,
                                                [view] { view->Exchange(); }, 32);
    view->_LabelExchange = PanelWidgets::Label(exchange->gameObject(), "", 36, {400, 70}, {0, 0});
    return view;
}

void UICocaManager::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
    // The event reports later language changes, so the first fill of the empty captions is done by
    // hand.
    RefreshLanguage();
}


void UICocaManager::Update() {
    // A balance is a number plus a unit, so both are compared: going from 5 in unit 1 to 5 in unit
    // 2 is a change although the number is the same. The remembered pair is left alone while the
    // panel is hidden, so coins earned meanwhile are noticed on the first update after opening.
    if (!IsShown() || (PlayerData::Coins == _seenCoins && PlayerData::CoinUnit == _seenCoinUnit)) return;
    _seenCoins = PlayerData::Coins;
    _seenCoinUnit = PlayerData::CoinUnit;
    if (CocaManager* m = CocaManager::Instance()) m->UpdateCost();
}

bool UICocaManager::IsShown() const { return _TransformHud && _TransformHud->activeSelf(); }

void UICocaManager::EnableHud() {
    UIPanelFx::Open(_TransformHud);
    RefreshLanguage();
}

void UICocaManager::DisableHud() { UIPanelFx::Close(_TransformHud); }

void UICocaManager::RefreshLanguage() {
    PanelWidgets::SetFitted(_LabelCurrencyExchange, ApplicationLanguage::Text_label_currency_exchange);
    PanelWidgets::SetFitted(_LabelExchange, ApplicationLanguage::Text_label_exchange);
    PanelWidgets::SetFitted(_LabelMax, ApplicationLanguage::Text_label_max);
    PanelWidgets::SetFitted(_LabelMin, ApplicationLanguage::Text_label_min);
}

// Reads _Coin and _CoinUnit from the manager, so those must be up to date before the call. When
// the cost is covered, the amount turns to the Affordable colour and the cost to Ink; otherwise
// both take the Unaffordable colour.
void UICocaManager::UpdateTextExchangeValue(const std::string& amount, bool affordable) {
    if (_IPValueExchange) {
        _IPValueExchange->SetText(amount);
        _IPValueExchange->color = affordable ? Affordable : Unaffordable;
    }
    CocaManager* manager = CocaManager::Instance();
    if (_TextCost && manager) {
        _TextCost->SetText(MergeText::Amount(manager->_Coin, manager->_CoinUnit, true));
        _TextCost->color = affordable ? Ink : Unaffordable;
    }
    if (_TextBalance) {
        _TextBalance->SetText(MergeText::Amount(PlayerData::Coca, PlayerData::CocaUnit, true));
    }
}

void UICocaManager::Tap() { SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton); }

void UICocaManager::Minus() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->MinusValue();
}
void UICocaManager::Plus() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->PlusValue();
}
void UICocaManager::Min() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->MinValue();
}
void UICocaManager::Max() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->MaxValue();
}
// The button stays tappable while the amount is red; the outcome is decided in ExchangeValue.
void UICocaManager::Exchange() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->ExchangeValue();
}
// Goes through the manager instead of calling this view's own DisableHud, which does no more than
// close the panel.
void UICocaManager::Close() {
    Tap();
    if (CocaManager* m = CocaManager::Instance()) m->DisableHud();
}

}  // namespace meadow
