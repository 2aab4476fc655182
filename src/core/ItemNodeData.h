#pragma once
// ItemNodeData: one level of the animal table, as read from tables/items.json.
// Amounts are big numbers (mantissa × 1000^unit). An animal pays
// ProfitPerSec × PerCircleTime once every two cycles, so its plain rate is
// half of ProfitPerSec before the earning bonuses.
#include <string>

#include "core/CurrencyEnums.h"

namespace meadow {

class ItemNodeData {
public:
    std::string Name;
    CurrencyEnums::CurrencyId CurrencyId = CurrencyEnums::CurrencyId::Cash;  // what the shop charges
    int Level = 0;                                                           // 1..
    float PerCircleTime = 1.0f;  // seconds of game time of one payout step
    float ProfitPerSec = 0.0f;   // rate per second (mantissa)
    int ProfitPerSecUnit = 0;
    int Exp = 0;                      // experience for making one by a merge
    float Prices = 0.0f;              // base price (mantissa)
    int PricesUnit = 0;
    float PricesCoefficient = 1.0f;   // price factor per earlier purchase of the level
    int BuyFromLevel = 1;             // highest level the shop sells for coins while this is the top level
    int ShowLevel = 1;                // level the quick-buy button offers while this is the top level
};

}  // namespace meadow
