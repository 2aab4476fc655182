/*
 * Builds one animal row of the shop and fills it from a ShopItemRow. Create makes the widgets once
 * with empty texts, and Show then copies the row data and rewrites the widgets from it, so the
 * same object can display another animal later. RefreshInteract updates just the buy button when
 * the balance changes, using the copy kept by Show. A tap reads that copy too and passes its level
 * to ShopManager.
 */
#include "panels/UIItemView.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/ApplicationLanguage.h"
#include "merge/MergeText.h"
#include "merge/UIAnimalIcon.h"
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
constexpr Color RowOpen = Color::Bytes(255, 255, 255);
constexpr Color RowLocked = Color::Bytes(226, 222, 216);
constexpr Color ButtonOff = Color::Bytes(176, 180, 190);

Text* LeftLabel(GameObject* parent, int fontSize, Vector2 size, Vector2 position, Color color) {
    Text* t = PanelWidgets::Label(parent, "", fontSize, size, position, color, false);
    t->alignH = TextAlignH::Left;
    return t;
}

}  // namespace

UIItemView* UIItemView::Create(GameObject* content) {
    RectTransform* rt = UIFactory::CreateElement("ItemRow", content, Size);
    // Anchored to the top centre of the list content; the vertical position is left to the caller.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    GameObject* go = rt->gameObject();
    auto* view = go->AddComponent<UIItemView>();
    view->_Back = PanelWidgets::Pill(go, "Back", Size, {0, 0}, RowOpen, 26);
    PanelWidgets::Circle(go, "IconBack", 116, {-228, 0}, Color::Bytes(236, 246, 226));
    view->_IconItem = UIAnimalIcon::Create(go, 104, {-228, 0});
    // The name and the two captions share a left edge: a 250 wide box centred at -40 and a 92 wide
    // box centred at -119 both begin at -165. Change width and position together to keep them
    // aligned.
    view->_TextName = LeftLabel(go, 28, {250, 40}, {-40, 44}, Ink);
    view->_LabelEarning = LeftLabel(go, 18, {92, 26}, {-119, 4}, Color::Bytes(120, 112, 128));
    view->_ImageProcessEarning = PanelWidgets::Bar(go, "Earning", {150, 18}, {30, 4}, Color::Bytes(255, 190, 50));
    view->_LabelSpeed = LeftLabel(go, 18, {92, 26}, {-119, -34}, Color::Bytes(120, 112, 128));
    view->_ImageProcessTime = PanelWidgets::Bar(go, "Speed", {150, 18}, {30, -34}, Color::Bytes(90, 180, 240));

    UIItemView* self = view;
    // The handler looks at _Row when tapped, not when created, so a refilled row buys the animal
    // it shows now.
    view->_BuyButton = PanelWidgets::MakeButton(go, "Buy", {172, 96}, {200, -4}, Green, [self] { self->TouchDown(); }, 28);
    view->_BuyImage = view->_BuyButton->gameObject()->GetComponent<Image>();
    view->_IconBuy = UICurrencyIcon::Create(view->_BuyButton->gameObject(), 44, {-54, 0});
    view->_TextPrices = PanelWidgets::Label(view->_BuyButton->gameObject(), "", 26, {112, 44}, {22, 0});

    Image* banner = PanelWidgets::Pill(go, "Banner", {92, 38}, {246, 58}, Red, 16);
    view->_TransformBanner = banner->gameObject();
    view->_TextDiscount = PanelWidgets::Label(banner->gameObject(), "", 22, {88, 34}, {0, 0});
    return view;
}

void UIItemView::RefreshLanguage() {
    if (_LabelSpeed) {
        _LabelSpeed->SetText(ApplicationLanguage::Text_label_speed);
        PanelWidgets::Fit(_LabelSpeed, 18, 11);
    }
    if (_LabelEarning) {
        _LabelEarning->SetText(ApplicationLanguage::Text_label_earning);
        PanelWidgets::Fit(_LabelEarning, 18, 11);
    }
}

// _Row is stored first because the closing RefreshInteract call works from it.
void UIItemView::Show(int index, const ShopItemRow& row) {
    _Index = index;
    _Row = row;
    RefreshLanguage();
    if (_IconItem) {
        // The level is set before the tint, so the shadow falls on the images of the new face. No
        // step here undoes the tint, so a reused row relies on SetLevel for that.
        _IconItem->SetLevel(row.level);
        if (!row.unlocked) {
            // Not reached yet: a dark shadow of the face.
            std::vector<Image*> images;
            _IconItem->gameObject()->GetComponentsInChildren<Image>(images, true);
            for (Image* i : images) i->color = Color(0, 0, 0, 0.3f);
        }
    }
    if (_Back) _Back->color = row.unlocked ? RowOpen : RowLocked;
    if (_TextName) {
        _TextName->SetText(row.unlocked ? row.name : "????");
        PanelWidgets::Fit(_TextName, 28, 16);
    }
    // Price, currency icon and banner need both flags. A reached animal that is not for sale keeps
    // its name and bars but shows the lock.
    bool priced = row.unlocked && row.canBuy;
    if (_TextPrices) {
        _TextPrices->SetText(priced ? MergeText::Amount(row.price, row.unit, true) : "????");
        _TextPrices->color = Color::White();
        PanelWidgets::Fit(_TextPrices, 26, 14);
    }
    if (_IconBuy) _IconBuy->SetCurrency(priced ? row.currency : CurrencyEnums::CurrencyId::Lock);
    if (_ImageProcessEarning) _ImageProcessEarning->fillAmount = row.unlocked ? row.earning : 0;
    if (_ImageProcessTime) _ImageProcessTime->fillAmount = row.unlocked ? row.speed : 0;
    bool banner = priced && row.discount > 0;
    if (_TransformBanner) _TransformBanner->SetActive(banner);
    if (banner && _TextDiscount) {
        char text[16];
        // Adding 0.5 and taking the floor rounds halves up before printing: a discount of 0.125
        // gives 12.5, then 13, so the banner reads "13%". The format alone would usually round
        // that tie to the even 12.
        std::snprintf(text, sizeof text, "%.0f%%", std::floor(double(row.discount) * 100.0 + 0.5));
        _TextDiscount->SetText(text);
    }
    RefreshInteract(row.affordable);
}

// Affordability is one of three conditions, so a locked or unsold animal stays grey and untappable
// however large the balance. The flag is written back to _Row to keep the copy in step with the
// button.
void UIItemView::RefreshInteract(bool affordable) {
    _Row.affordable = affordable;
    bool usable = _Row.unlocked && _Row.canBuy && affordable;
    if (_BuyButton) _BuyButton->interactable = usable;
    if (_BuyImage) _BuyImage->color = usable ? (_Row.currency == CurrencyEnums::CurrencyId::Diamonds ? Blue : Green)
                                             : ButtonOff;
}

void UIItemView::TouchDown() {
    if (!_Row.canBuy) return;
    // Sends the animal's level, not _Index, which is just the place in the list.
    if (ShopManager* shop = ShopManager::Instance()) shop->BuyItem(_Row.level);
}

}  // namespace meadow
