#pragma once
// RewardIcon: the icon drawn for each kind of reward (mission badges, wheel),
// from tables/reward_icons.json. Icons are names of shapes the UI draws in
// code; KnownIcons lists the ones it can draw.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/RewardEnums.h"

namespace meadow {

class RewardIcon {
public:
    struct RewardIconProperty {
        RewardEnums::RewardId Id = RewardEnums::RewardId::X5RewardCoins;
        std::string Icon;
    };

    RewardIcon() = default;
    explicit RewardIcon(std::vector<RewardIconProperty> properties);

    // The icon name of a reward kind, "" when the table has none for it.
    const std::string& GetIcon(RewardEnums::RewardId id) const;
    const std::vector<RewardIconProperty>& Properties() const { return _icons; }

    // The icon shapes the UI can draw.
    static constexpr auto KnownIcons = std::to_array<std::string_view>({"coin", "diamond", "speed", "box", "cash"});
    static bool IsKnownIcon(std::string_view name);

private:
    std::vector<RewardIconProperty> _icons;
};

}  // namespace meadow
