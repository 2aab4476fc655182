#pragma once
// UIItemView: one row of the shop's animal tab: the animal's face, its name,
// its earning and speed bars, the buy button with its currency and price, and
// the discount banner. A level not reached yet shows a dark face and "????";
// a reached level that is not for sale shows "????" and the lock. Rows are
// made once and refilled as the list scrolls.
#include "panels/ShopManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Button;
class Image;
class Text;
class UIAnimalIcon;
class UICurrencyIcon;

class UIItemView : public Component {
public:
    static constexpr Vector2 Size{600, 150};
    static UIItemView* Create(GameObject* content);

    // Shows a row; `index` is the row's index in the list.
    void Show(int index, const ShopItemRow& row);
    // Only the buy button's state, from the balances.
    void RefreshInteract(bool affordable);
    // The buy button.
    void TouchDown();
    void RefreshLanguage();

    int _Index = -1;
    ShopItemRow _Row;
    Image* _Back = nullptr;
    UIAnimalIcon* _IconItem = nullptr;
    UICurrencyIcon* _IconBuy = nullptr;
    Image* _ImageProcessEarning = nullptr;
    Image* _ImageProcessTime = nullptr;
    Text* _TextName = nullptr;
    Text* _TextPrices = nullptr;
    Button* _BuyButton = nullptr;
    Image* _BuyImage = nullptr;
    GameObject* _TransformBanner = nullptr;
    Text* _TextDiscount = nullptr;
    Text* _LabelSpeed = nullptr;
    Text* _LabelEarning = nullptr;
};

}  // namespace meadow
