#pragma once
// UIShopManager: the shop's panel: the title, the two tabs, and a scrolling
// list per tab. Each list drags with the finger and glides after a release
// (ScrollList); only a handful of row objects exist, and as the list moves the
// rows that leave the view are moved to its other end and refilled, so the
// panel costs the same with 30 rows as with 5.
#include <vector>

#include "core/EventHub.h"
#include "platform/engine/Component.h"

namespace meadow {

class ScrollList;
class Text;
class Image;
class UIItemView;
class UIOtherView;

class UIShopManager : public Component {
public:
    // Row height and gap, canvas pixels; row objects per tab.
    static constexpr float _Height = 150;
    static constexpr float _Distance = 12;
    static constexpr int _MaxItem = 7;

    // Builds the hidden panel (and the shop's manager) under a canvas.
    static UIShopManager* Build(GameObject* canvas);

    void Start() override;
    // While open, the buy buttons follow the balances as the animals earn.
    void Update() override;

    void EnableHud();
    void DisableHud();
    bool IsShown() const;
    // The tabs and the close control.
    void EnableTabItem();
    void EnableTabOther();
    void Close();

    // Refills every shown row / only the buy buttons / the ability rows.
    void RefreshItems();
    void RefreshItemButtons();
    void RefreshOthers();
    void RefreshLanguage();

    // Scrolls a tab so that a row index is at the top (tests, the opening).
    void ScrollItemsTo(int index);
    // The data index shown by the top row object of each tab.
    int FirstIndexItem() const { return _FirstIndexItem; }
    int FirstIndexOther() const { return _FirstIndexOther; }

    GameObject* _TransformShop = nullptr;
    ScrollList* _ListItem = nullptr;
    ScrollList* _ListOther = nullptr;
    Text* _LabelShop = nullptr;
    Text* _LabelItem = nullptr;
    Text* _LabelOther = nullptr;
    Image* _TabItem = nullptr;
    Image* _TabOther = nullptr;
    std::vector<UIItemView*> _ItemViews;
    std::vector<UIOtherView*> _OtherViews;
    bool _IsShopItemEnable = true;
    bool _IsShopOtherEnable = false;

private:
    void LayoutItems(float offset, bool refill);
    void LayoutOthers(float offset, bool refill);
    static int FirstIndex(float offset, int count);

    // The balances the buttons were last drawn for.
    double _seenCoins = -1, _seenCoca = -1;
    int _seenCoinUnit = -1, _seenCocaUnit = -1, _seenDiamonds = -1;
    int _FirstIndexItem = -1;
    int _FirstIndexOther = -1;
    EventSubscription _coinsSub, _cocaSub, _diamondsSub, _languageSub;
};

}  // namespace meadow
