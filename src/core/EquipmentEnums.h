#pragma once
// EquipmentEnums: the equipment abilities of the merge world and the key
// strings they are saved and announced under ("increase_earn_coins"). The
// numbers are those of the equipment table; the names are the ones the data
// files spell out ("ability": "DiscountBuy").
#include <array>
#include <cstddef>
#include <string_view>

namespace meadow {

struct EquipmentEnums {
    enum class AbilityId {
        None = 0,
        IncreaseEarnCoins = 1,
        DiscountBuy = 2,
        MultiRewardCoins = 3,
        FlightMultiRewardCoins = 4,
        Count = 5,
    };

    static constexpr auto EquipmentKey = std::to_array<std::string_view>(
        {"none", "increase_earn_coins", "discount_buy", "multi_reward_coins", "flightmulti_reward_coins"});
    static constexpr auto AbilityString = std::to_array<std::string_view>(
        {"None", "IncreaseEarnCoins", "DiscountBuy", "MultiRewardCoins", "FlightMultiRewardCoins"});
    static_assert(EquipmentKey.size() == static_cast<std::size_t>(AbilityId::Count));
    static_assert(AbilityString.size() == static_cast<std::size_t>(AbilityId::Count));

    // Key string of an id ("none" outside the table).
    static constexpr std::string_view GetKey(AbilityId id) {
        auto i = static_cast<std::size_t>(id);
        return i < EquipmentKey.size() ? EquipmentKey[i] : EquipmentKey[0];
    }
    // Id of a key string; None for a key that is not in the list.
    static constexpr AbilityId GetId(std::string_view key) {
        for (std::size_t i = 0; i < EquipmentKey.size(); ++i)
            if (EquipmentKey[i] == key) return static_cast<AbilityId>(i);
        return AbilityId::None;
    }
    static constexpr int GetLength() { return static_cast<int>(EquipmentKey.size()); }
    // Id of a table name (exact spelling); false for an unknown name.
    static constexpr bool TryParse(std::string_view name, AbilityId& out) {
        for (std::size_t i = 0; i < AbilityString.size(); ++i) {
            if (AbilityString[i] == name) {
                out = static_cast<AbilityId>(i);
                return true;
            }
        }
        return false;
    }
};

}  // namespace meadow
