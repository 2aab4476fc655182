#pragma once
// BonusData: what the bonus object can give (tables/bonus.json): a timed coin
// multiplier, random reward animals or diamonds, each with its amount, an
// integer weight and an icon. BonusEnums names the kinds.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace meadow {

struct BonusEnums {
    enum class BonusId { None = 0, X5RewardCoins = 1, RandomBox = 2, FreeDiamonds = 3, Count = 4 };
    static constexpr auto BonusString =
        std::to_array<std::string_view>({"None", "X5RewardCoins", "RandomBox", "FreeDiamonds"});
    static_assert(BonusString.size() == size_t(BonusId::Count));
    static constexpr bool TryParse(std::string_view name, BonusId& out) {
        for (size_t i = 1; i < BonusString.size(); ++i)
            if (BonusString[i] == name) {
                out = BonusId(i);
                return true;
            }
        return false;
    }
};

class BonusData {
public:
    struct BonusProperty {
        BonusEnums::BonusId BonusId = BonusEnums::BonusId::None;
        int quantity = 0;
        std::string Icon;  // a RewardIcon shape name
        int Percents = 0;  // integer weight
    };

    BonusData() = default;
    explicit BonusData(std::vector<BonusProperty> properties) : _BonusProperties(std::move(properties)) {}

    // Drawn by weight as the wheel draws (first running sum at least r);
    // None for an empty table.
    BonusEnums::BonusId GetRandomBonus() const;
    // Of the first record of that kind, else of a drawn record.
    int GetQuantity(BonusEnums::BonusId id) const;
    std::string GetIcon(BonusEnums::BonusId id) const;
    const std::vector<BonusProperty>& Properties() const { return _BonusProperties; }

private:
    const BonusProperty* Find(BonusEnums::BonusId id) const;
    const BonusProperty* Drawn() const;
    std::vector<BonusProperty> _BonusProperties;
};

}  // namespace meadow
