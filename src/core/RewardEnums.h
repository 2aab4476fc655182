#pragma once
// RewardEnums: the kinds of reward that missions, the wheel and the icon table
// name. The numbers are those of the content tables; the names are the ones
// the data files spell out ("reward": "SpeedUp").
#include <array>
#include <cstddef>
#include <string_view>

namespace meadow {

struct RewardEnums {
    enum class RewardId {
        X5RewardCoins = 0,
        Diamonds = 1,
        SpeedUp = 2,
        Box = 3,
        Cash = 4,
        Count = 5,
    };

    static constexpr auto RewardString =
        std::to_array<std::string_view>({"X5RewardCoins", "Diamonds", "SpeedUp", "Box", "Cash"});
    static_assert(RewardString.size() == static_cast<std::size_t>(RewardId::Count));

    // Name of an id; "" outside the table.
    static constexpr std::string_view GetRewardString(RewardId id) {
        auto i = static_cast<std::size_t>(id);
        return i < RewardString.size() ? RewardString[i] : std::string_view();
    }
    // Id of a name (exact spelling); false when the name is not one of the five.
    static constexpr bool TryParse(std::string_view name, RewardId& out) {
        for (std::size_t i = 0; i < RewardString.size(); ++i) {
            if (RewardString[i] == name) {
                out = static_cast<RewardId>(i);
                return true;
            }
        }
        return false;
    }
};

}  // namespace meadow
