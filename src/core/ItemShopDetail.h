#pragma once
// ItemShopDetail: what the shop and the unlock panel show of each animal level
// (tables/shop_details.json): the text key of its name and the fills of its
// speed and earning bars (0..1). ItemDiamondPrices: the diamond price of the
// levels the shop sells for diamonds (tables/diamond_prices.json).
#include <string>
#include <vector>

namespace meadow {

class ItemShopDetail {
public:
    struct ItemShopProperty {
        int Level = -1;
        std::string Name;  // text key ("Text_animal_name_5")
        float Speed = 0;
        float Earning = 0;
    };

    ItemShopDetail() = default;
    explicit ItemShopDetail(std::vector<ItemShopProperty> properties) : _ItemShopProperties(std::move(properties)) {}

    // The record of a level, or {-1, "", 0, 0} when there is none.
    ItemShopProperty GetItem(int level) const;
    float GetSpeed(int level) const { return GetItem(level).Speed; }
    float GetEarning(int level) const { return GetItem(level).Earning; }
    const std::string& GetName(int level) const;
    int GetSize() const { return static_cast<int>(_ItemShopProperties.size()); }

private:
    std::vector<ItemShopProperty> _ItemShopProperties;
};

class ItemDiamondPrices {
public:
    struct PriceProperty {
        int Level = 0;
        int Price = 0;
    };

    ItemDiamondPrices() = default;
    explicit ItemDiamondPrices(std::vector<PriceProperty> prices) : _Prices(std::move(prices)) {}

    // The price of the first record of that level, or -1 when there is none.
    int GetPrice(int level) const;
    int GetSize() const { return static_cast<int>(_Prices.size()); }

private:
    std::vector<PriceProperty> _Prices;
};

}  // namespace meadow
