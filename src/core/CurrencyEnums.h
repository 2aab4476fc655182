#pragma once
// CurrencyEnums: what an item or an ability is bought with. The numbers are
// those of the item and equipment tables; the names are the ones the data
// files spell out ("currency": "Cash").
#include <array>
#include <cstddef>
#include <string_view>

namespace meadow {

struct CurrencyEnums {
    enum class CurrencyId {
        Diamonds = 0,
        Coca = 1,
        Cash = 2,  // coins
        Ads = 3,
        Lock = 4,
        Count = 5,
    };

    static constexpr auto CurrencyString = std::to_array<std::string_view>({"Diamonds", "Coca", "Cash", "Ads", "Lock"});
    static_assert(CurrencyString.size() == static_cast<std::size_t>(CurrencyId::Count));

    // Name of an id; "" outside the table.
    static constexpr std::string_view GetCurrencyString(CurrencyId id) {
        auto i = static_cast<std::size_t>(id);
        return i < CurrencyString.size() ? CurrencyString[i] : std::string_view();
    }
    // Id of a name (exact spelling); false when the name is not one of the five.
    static constexpr bool TryParse(std::string_view name, CurrencyId& out) {
        for (std::size_t i = 0; i < CurrencyString.size(); ++i) {
            if (CurrencyString[i] == name) {
                out = static_cast<CurrencyId>(i);
                return true;
            }
        }
        return false;
    }
};

}  // namespace meadow
