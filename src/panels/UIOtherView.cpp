/*
 * Builds one ability row of the shop and fills it from a ShopOtherRow. Create lays a buy part and
 * an owned mark over the same spot, and Show activates one of the two. Show also keeps a copy of
 * the row, from which a tap takes the index it sends to ShopManager. The row has no separate
 * refresh for affordability, so a changed balance needs another Show with new data.
 */
#include "panels/UIOtherView.h"

#include "core/ApplicationLanguage.h"
#include "merge/MergeText.h"
#include "panels/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using namespace PanelColors;
// Has the same values as the grey in UIItemView.cpp; change both to keep the two shop tabs alike.
constexpr Color ButtonOff = Color::Bytes(176, 180, 190);

}  // namespace

UIOtherView* UIOtherView::Create(GameObject* content) {
    RectTransform* rt = UIFactory::CreateElement("AbilityRow", content, Size);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    GameObject* go = rt->gameObject();
    auto* view = go->AddComponent<UIOtherView>();
    view->_Back = PanelWidgets::Pill(go, "Back", Size, {0, 0}, Color::White(), 26);
    // An empty holder fixes the badge's place, so the badge inside can be destroyed and created
    // again without any layout work.
    view->_IconHolder = UIFactory::CreateElement("Icon", go, {110, 110}, {-228, 0})->gameObject();
    view->_TextName = PanelWidgets::Label(go, "", 28, {250, 40}, {-40, 38}, Ink, false);
    view->_TextName->alignH = TextAlignH::Left;
    view->_TextDescriptions = PanelWidgets::Label(go, "", 21, {250, 60}, {-40, -18}, Color::Bytes(110, 104, 120), false);
    view->_TextDescriptions->alignH = TextAlignH::Left;
    // Descriptions may run over several lines, so this label wraps, while the name is shrunk to
    // fit instead.
    view->_TextDescriptions->wrap = true;

    UIOtherView* self = view;
    GameObject* buy = UIFactory::CreateElement("BuyPart", go, {180, 110}, {200, 0})->gameObject();
    view->_TransformBuyActive = buy;
    view->_BuyButton = PanelWidgets::MakeButton(buy, "Buy", {172, 96}, {0, -4}, Green, [self] { self->OnBuyOther(); }, 28);
    view->_BuyImage = view->_BuyButton->gameObject()->GetComponent<Image>();
    view->_IconBuy = UICurrencyIcon::Create(view->_BuyButton->gameObject(), 44, {-54, 0});
    view->_TextPrices = PanelWidgets::Label(view->_BuyButton->gameObject(), "", 26, {112, 44}, {22, 0});

    Image* owned = PanelWidgets::Pill(go, "Owned", {172, 70}, {200, 0}, Color::Bytes(226, 246, 222), 24);
    view->_TransformOwnedActive = owned->gameObject();
    Image* tick = PanelWidgets::Circle(owned->gameObject(), "Tick", 40, {-58, 0}, Green);
    PanelWidgets::IconImage(tick->gameObject(), Icon::Star, 28, {0, 0}, Color::White());
    view->_LabelOwned = PanelWidgets::Label(owned->gameObject(), "", 24, {110, 40}, {20, 0}, Color::Bytes(60, 140, 70), false);
    return view;
}

void UIOtherView::Show(int index, const ShopOtherRow& row) {
    _Index = index;
    _Row = row;
    // The badge is rebuilt only when the row shows another ability or level.
    if (_IconHolder && (row.ability != _iconAbility || row.level != _iconLevel)) {
        // The pointer is replaced on the next line, so it does not go on referring to the
        // destroyed badge.
        if (_IconItem) GameObject::Destroy(_IconItem);
        _IconItem = AbilityIcon::Create(_IconHolder, row.ability, row.level, 104, {0, 0});
        _iconAbility = row.ability;
        _iconLevel = row.level;
    }
    if (_TextName) {
        _TextName->SetText(row.name);
        PanelWidgets::Fit(_TextName, 28, 16);
    }
    if (_TextDescriptions) _TextDescriptions->SetText(row.description);
    if (_LabelOwned) {
        _LabelOwned->SetText(ApplicationLanguage::Text_label_owned);
        PanelWidgets::Fit(_LabelOwned, 24, 12);
    }
    if (_TransformOwnedActive) _TransformOwnedActive->SetActive(row.owned);
    if (_TransformBuyActive) _TransformBuyActive->SetActive(!row.owned);
    if (_Back) _Back->color = row.owned ? Color::Bytes(246, 252, 244) : Color::White();
    bool open = !row.owned && row.unlocked;
    if (_IconBuy) _IconBuy->SetCurrency(open ? row.currency : CurrencyEnums::CurrencyId::Lock);
    if (_TextPrices) {
        // A reward paid for by watching an ad has no amount, so the word for free stands in place
        // of the price.
        std::string price = row.currency == CurrencyEnums::CurrencyId::Ads ? ApplicationLanguage::Text_label_free
                                                                           : MergeText::Amount(row.price, row.unit, true);
        _TextPrices->SetText(open ? price : "????");
        PanelWidgets::Fit(_TextPrices, 26, 14);
    }
    // Affordability comes from the row data for ad rows too; the Ads currency does not enable the
    // button by itself.
    bool usable = open && row.affordable;
    if (_BuyButton) _BuyButton->interactable = usable;
    // Usability is tested first, so a locked ad row is grey, not purple.
    if (_BuyImage) _BuyImage->color = !usable ? ButtonOff
                                      : row.currency == CurrencyEnums::CurrencyId::Ads ? Purple
                                                                                      : Orange;
}

void UIOtherView::OnBuyOther() {
    // Uses the index carried in the row data, which is separate from _Index, the list position
    // given to Show.
    if (ShopManager* shop = ShopManager::Instance()) shop->BuyOther(_Row.index);
}

}  // namespace meadow
