#pragma once
// UIOtherView: one row of the shop's ability tab: the ability's badge, its
// name with the level, what it does, and either the buy button (currency and
// price, the lock while the level below is missing) or the "owned" mark.
#include "panels/ShopManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Button;
class Image;
class Text;
class UICurrencyIcon;

class UIOtherView : public Component {
public:
    static constexpr Vector2 Size{600, 150};
    static UIOtherView* Create(GameObject* content);

    void Show(int index, const ShopOtherRow& row);
    // The buy button.
    void OnBuyOther();

    int _Index = -1;
    ShopOtherRow _Row;
    Image* _Back = nullptr;
    GameObject* _IconHolder = nullptr;
    GameObject* _IconItem = nullptr;
    UICurrencyIcon* _IconBuy = nullptr;
    Text* _TextName = nullptr;
    Text* _TextPrices = nullptr;
    Text* _TextDescriptions = nullptr;
    Button* _BuyButton = nullptr;
    Image* _BuyImage = nullptr;
    GameObject* _TransformBuyActive = nullptr;
    GameObject* _TransformOwnedActive = nullptr;
    Text* _LabelOwned = nullptr;

private:
    EquipmentEnums::AbilityId _iconAbility = EquipmentEnums::AbilityId::None;
    int _iconLevel = -1;
};

}  // namespace meadow
