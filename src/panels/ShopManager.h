#pragma once
// ShopManager: the merge world's catalogue, a dialog opened from the HUD. Its
// animal tab lists every level of the item table with its price, earning and
// speed and sells the levels the player has reached: up to the top level's
// BuyFromLevel for the record's own currency (coins, the exchange currency or a
// video), the next two for diamonds, the rest shown without a price. Its ability
// tab sells the equipment levels in table order. The manager works the rows out
// and takes the payments; UIShopManager shows them.
//
// Every payment re-checks its balance, and an animal is paid for only once it
// stands on the field. Purchase counts are shared with the quick-buy button, so
// each purchase of a level raises its next price in both places.
#include <string>

#include "core/CurrencyEnums.h"
#include "core/EquipmentEnums.h"
#include "core/EventHub.h"
#include "core/IDialog.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class EquipmentGroupData;
class ItemDiamondPrices;
class ItemNodeData;
class ItemShopDetail;
class UIShopManager;

// One row of the animal tab, as it is to be shown.
struct ShopItemRow {
    int level = 0;
    CurrencyEnums::CurrencyId currency = CurrencyEnums::CurrencyId::Cash;
    double price = 0;  // value × 1000^unit (whole diamonds in the diamond band)
    int unit = 0;
    float discount = 0;   // fraction taken off (0 in the diamond band)
    int purchases = 0;    // of this level so far
    bool unlocked = false;    // reached: name and bars shown
    bool canBuy = false;      // sold now (has a usable price)
    bool affordable = false;  // the balance covers the price (a video row: always)
    std::string name;
    float earning = 0, speed = 0;  // bar fills 0..1
};

// One row of the ability tab.
struct ShopOtherRow {
    int index = 0;  // record index in the equipment table
    EquipmentEnums::AbilityId ability = EquipmentEnums::AbilityId::None;
    CurrencyEnums::CurrencyId currency = CurrencyEnums::CurrencyId::Coca;
    int level = 0;
    double price = 0;
    int unit = 0;
    float percent = 0;  // the ability's value at this level
    bool owned = false;
    bool unlocked = false;  // the level below is owned
    bool affordable = false;
    std::string name, description;
};

class ShopManager : public Singleton<ShopManager>, public IDialog {
public:
    // Placements of the video rows.
    static inline const std::string AnimalPlacement = "ShopAnimal";
    static inline const std::string AbilityPlacement = "ShopAbility";

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    void EnableShop();
    void DisableShop();
    void EnableHud() override { EnableShop(); }
    void DisableHud() override { DisableShop(); }
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _IsReady; }

    // Redraws the rows from the balances and the discount (prices and states /
    // the buy buttons only / the ability rows).
    void RefreshItemView();
    void RefreshInteractItemView();
    void RefreshOtherView();

    // The rows, worked out now.
    int ItemCount() const;
    int OtherCount() const;
    ShopItemRow ItemRow(int index) const;
    ShopOtherRow OtherRow(int index) const;
    // The item-level bounds of the diamond band and of the priced range.
    int MinLevelDiamonds() const;
    int MinLevelSeeDetails() const;

    // The buy buttons. A purchase the balance does not cover, a full field or a
    // row not for sale does nothing (a full field tells the player). A video row
    // grants its animal or level when the video completes. True when it was bought
    // (or its video asked for).
    bool BuyItem(int level);
    bool BuyOther(int index);

    // Tables (null: the game's).
    const ItemShopDetail* _ItemShopDetail = nullptr;
    const ItemDiamondPrices* _ItemDiamondPrices = nullptr;
    const EquipmentGroupData* _EquipmentGroupData = nullptr;
    Ref<UIShopManager> _UiShopManager;
    bool _IsReady = false;
    float _DiscountPercent = 0;

private:
    const ItemShopDetail& Details() const;
    const ItemDiamondPrices& DiamondPrices() const;
    const EquipmentGroupData& Equipment() const;
    bool Affordable(CurrencyEnums::CurrencyId currency, double price, int unit) const;
    // Places the animal, then takes the row's price; false when nothing was placed.
    bool PlaceAndPay(const ShopItemRow& row);
    void OnBuyCompleted();
    void GrantAbility(EquipmentEnums::AbilityId id, int level);

    EventSubscription _discountSub;
};

}  // namespace meadow
