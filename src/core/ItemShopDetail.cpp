/*
 * Finds shop records by scanning from the front, so the first of several records with the same
 * level wins.
 */
#include "core/ItemShopDetail.h"

namespace meadow {

ItemShopDetail::ItemShopProperty ItemShopDetail::GetItem(int level) const {
    for (const ItemShopProperty& p : _ItemShopProperties)
        if (p.Level == level) return p;
    return {};
}

const std::string& ItemShopDetail::GetName(int level) const {
    // Static because the function returns a reference, which must stay valid after a miss.
    static const std::string empty;
    for (const ItemShopProperty& p : _ItemShopProperties)
        if (p.Level == level) return p.Name;
    return empty;
}

int ItemDiamondPrices::GetPrice(int level) const {
    for (const PriceProperty& p : _Prices)
        if (p.Level == level) return p.Price;
    return -1;
}

}  // namespace meadow
