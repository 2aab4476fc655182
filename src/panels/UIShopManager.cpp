/*
 * Runs a tabbed shop panel with recycled rows. Build creates the manager, the panel and up to
 * seven row objects per tab. Scrolling passes an offset to a layout method, which works out the
 * first data index and fills row objects from there with rows asked from ShopManager. Balance
 * events and the poll in Update redraw an open panel; a closed one may go stale, because EnableHud
 * refills both lists.
 */
#include "panels/UIShopManager.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "merge/UIPanelFx.h"
#include "panels/PanelWidgets.h"
#include "panels/ShopManager.h"
#include "panels/UIItemView.h"
#include "panels/UIOtherView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

using namespace PanelColors;
constexpr float Step = UIShopManager::_Height + UIShopManager::_Distance;
constexpr Vector2 ListSize{620, 740};
constexpr Color TabOn = Color::Bytes(255, 170, 60);
constexpr Color TabOff = Color::Bytes(214, 204, 190);

// Centre of a row, measured down from the content's top: row 0 is at -75 - 6 = -81, and row 1 is
// one Step of 162 lower, at -243.
float RowY(int index) { return -(UIShopManager::_Height * 0.5f + Step * float(index)) - 6.0f; }

// The content is sized for all data rows, not for the row objects, so the scroll range is right: 5
// rows give 162 * 5 + 12 = 822. Clipping hides the objects that reach past the 740 high window.
ScrollList* MakeList(GameObject* card, const char* name, int rows) {
    ScrollList* list = UIFactory::CreateScrollList(name, card, ListSize, Step * float(rows) + 12.0f, {0, -58});
    list->gameObject()->GetComponent<RectTransform>()->clipChildren = true;
    return list;
}

}  // namespace

// The callbacks hold the raw view pointer, so the view must live as long as the panel's controls.
UIShopManager* UIShopManager::Build(GameObject* canvas) {
    GameObject* holder = GameObject::Create("Shop", canvas);
    holder->AddComponent<RectTransform>();
    auto* shop = holder->AddComponent<ShopManager>();
    auto* view = holder->AddComponent<UIShopManager>();
    shop->_UiShopManager = view;

    GameObject* card = nullptr;
    view->_TransformShop = PanelWidgets::PanelRoot(canvas, "ShopPanel", {660, 960}, Green, &view->_LabelShop,
                                                   [view] { view->Close(); }, &card);
    card->transform()->SetLocalPosition({0, -80, 0});
    if (RectTransform* rt = card->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, -80});

    Button* tabItem = PanelWidgets::MakeButton(card, "TabItem", {290, 70}, {-150, 372}, TabOn,
                                               [view] { view->EnableTabItem(); }, 24);
    view->_TabItem = tabItem->gameObject()->GetComponent<Image>();
    view->_LabelItem = PanelWidgets::Label(tabItem->gameObject(), "", 30, {270, 56}, {0, 0});
    Button* tabOther = PanelWidgets::MakeButton(card, "TabOther", {290, 70}, {150, 372}, TabOff,
                                                [view] { view->EnableTabOther(); }, 24);
    view->_TabOther = tabOther->gameObject()->GetComponent<Image>();
    view->_LabelOther = PanelWidgets::Label(tabOther->gameObject(), "", 30, {270, 56}, {0, 0});

    int items = shop->ItemCount();
    int others = shop->OtherCount();
    view->_ListItem = MakeList(card, "ItemList", items);
    view->_ListOther = MakeList(card, "OtherList", others);
    // Four data rows make 4 objects, thirty make 7. More objects than rows would make LayoutItems
    // ask for rows past the end.
    for (int i = 0; i < std::min(_MaxItem, items); ++i)
        view->_ItemViews.push_back(UIItemView::Create(view->_ListItem->content->gameObject()));
    for (int i = 0; i < std::min(_MaxItem, others); ++i)
        view->_OtherViews.push_back(UIOtherView::Create(view->_ListOther->content->gameObject()));
    view->_ListItem->onScroll.AddListener([view](float offset) { view->LayoutItems(offset, false); });
    view->_ListOther->onScroll.AddListener([view](float offset) { view->LayoutOthers(offset, false); });
    view->_ListOther->gameObject()->SetActive(false);
    return view;
}

// A language change updates the titles even while the panel is closed; the row refill waits for
// EnableHud.
void UIShopManager::Start() {
    auto refresh = [this](const std::any&) {
        if (IsShown()) RefreshItemButtons();
    };
    _coinsSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshUICoins, refresh);
    _cocaSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshUICoca, [this](const std::any&) {
        if (IsShown()) {
            RefreshItemButtons();
            RefreshOthers();
        }
    });
    _diamondsSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshUIDiamonds, refresh);
    _languageSub = ActionManagerExtension::SubscribeActionEvent(this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) {
        RefreshLanguage();
        if (IsShown()) {
            RefreshItems();
            RefreshOthers();
        }
    });
    RefreshLanguage();
}


// A balance is compared as number and unit together, since the same number with another unit is
// another amount. The other tab is skipped while hidden, because EnableTabOther refills it.
void UIShopManager::Update() {
    if (!IsShown()) return;
    bool coins = PlayerData::Coins != _seenCoins || PlayerData::CoinUnit != _seenCoinUnit;
    bool others = PlayerData::Coca != _seenCoca || PlayerData::CocaUnit != _seenCocaUnit ||
                  PlayerData::Diamonds != _seenDiamonds;
    if (!coins && !others) return;
    _seenCoins = PlayerData::Coins;
    _seenCoinUnit = PlayerData::CoinUnit;
    _seenCoca = PlayerData::Coca;
    _seenCocaUnit = PlayerData::CocaUnit;
    _seenDiamonds = PlayerData::Diamonds;
    RefreshItemButtons();
    if (_IsShopOtherEnable) RefreshOthers();
}

bool UIShopManager::IsShown() const { return _TransformShop && _TransformShop->activeSelf(); }

// The panel opens first because RefreshItems does nothing while it is inactive. With
// LastLevelUnlocked at 10 the offset asked for is 7 * 162 = 1134, which puts row 7 on top.
void UIShopManager::EnableHud() {
    UIPanelFx::Open(_TransformShop);
    RefreshLanguage();
    // Opens on the newest animals the player has reached.
    if (_ListItem) _ListItem->SetScrollOffset(Step * float(std::max(0, PlayerData::LastLevelUnlocked - 3)));
    RefreshItems();
    RefreshOthers();
}

void UIShopManager::DisableHud() { UIPanelFx::Close(_TransformShop); }

void UIShopManager::Close() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    if (ShopManager* shop = ShopManager::Instance()) shop->DisableShop();
}

// The flags, lists and colours must change together: Update reads _IsShopOtherEnable to decide
// whether the other rows need a refill.
void UIShopManager::EnableTabItem() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    _IsShopItemEnable = true;
    _IsShopOtherEnable = false;
    if (_ListItem) _ListItem->gameObject()->SetActive(true);
    if (_ListOther) _ListOther->gameObject()->SetActive(false);
    if (_TabItem) _TabItem->color = TabOn;
    if (_TabOther) _TabOther->color = TabOff;
    RefreshItems();
}

void UIShopManager::EnableTabOther() {
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::TapOnButton);
    _IsShopItemEnable = false;
    _IsShopOtherEnable = true;
    if (_ListItem) _ListItem->gameObject()->SetActive(false);
    if (_ListOther) _ListOther->gameObject()->SetActive(true);
    if (_TabItem) _TabItem->color = TabOff;
    if (_TabOther) _TabOther->color = TabOn;
    RefreshOthers();
}

void UIShopManager::RefreshLanguage() {
    PanelWidgets::SetFitted(_LabelShop, ApplicationLanguage::Text_label_shop);
    PanelWidgets::SetFitted(_LabelItem, ApplicationLanguage::Text_label_item);
    PanelWidgets::SetFitted(_LabelOther, ApplicationLanguage::Text_label_other);
    for (UIItemView* row : _ItemViews) row->RefreshLanguage();
}

// An offset of 400 gives 400 / 162, rounded down to 2. With 30 rows the result stops at 23, so
// that seven objects still have data; a list of seven or fewer stays at 0.
int UIShopManager::FirstIndex(float offset, int count) {
    int first = int(std::floor(std::max(0.0f, offset) / Step));
    return std::clamp(first, 0, std::max(0, count - _MaxItem));
}

// Without a refill, nothing happens until the first index changes. Going from first 2 to 3 with
// seven objects, only object 9 % 7 = 2 gets new data. With no objects the loop does not run, so
// there is no modulo by zero.
void UIShopManager::LayoutItems(float offset, bool refill) {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    int first = FirstIndex(offset, shop->ItemCount());
    if (first == _FirstIndexItem && !refill) return;
    // A row object keeps its data index modulo the number of objects, so a move
    // of one row refills one object.
    int count = int(_ItemViews.size());
    for (int k = 0; k < count; ++k) {
        int index = first + k;
        UIItemView* row = _ItemViews[size_t(index % count)];
        if (RectTransform* rt = row->gameObject()->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, RowY(index)});
        if (refill || row->_Index != index) row->Show(index, shop->ItemRow(index));
    }
    _FirstIndexItem = first;
}

// Works like LayoutItems but with its own first index, so each tab keeps its place.
void UIShopManager::LayoutOthers(float offset, bool refill) {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    int first = FirstIndex(offset, shop->OtherCount());
    if (first == _FirstIndexOther && !refill) return;
    int count = int(_OtherViews.size());
    for (int k = 0; k < count; ++k) {
        int index = first + k;
        UIOtherView* row = _OtherViews[size_t(index % count)];
        if (RectTransform* rt = row->gameObject()->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, RowY(index)});
        if (refill || row->_Index != index) row->Show(index, shop->OtherRow(index));
    }
    _FirstIndexOther = first;
}

void UIShopManager::RefreshItems() {
    // A closed shop is filled when it opens (EnableHud).
    if (_ListItem && IsShown()) LayoutItems(_ListItem->scrollOffset(), true);
}

// Asks the manager again for each row's affordable flag and leaves the rest of the row alone.
// Objects with a negative index have no data row to ask for.
void UIShopManager::RefreshItemButtons() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    for (UIItemView* row : _ItemViews)
        if (row->_Index >= 0) row->RefreshInteract(shop->ItemRow(row->_Index).affordable);
}

// Has no shown check of its own, unlike RefreshItems; the event handlers and Update check before
// calling.
void UIShopManager::RefreshOthers() {
    if (_ListOther) LayoutOthers(_ListOther->scrollOffset(), true);
}

// The offset is read back from the list, so the layout follows the position the list really took.
void UIShopManager::ScrollItemsTo(int index) {
    if (!_ListItem) return;
    _ListItem->SetScrollOffset(Step * float(std::max(0, index)));
    LayoutItems(_ListItem->scrollOffset(), false);
}

}  // namespace meadow
