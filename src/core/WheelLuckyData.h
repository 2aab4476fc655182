#pragma once
// WheelLuckyData: the lucky wheel's sectors in wheel order (tables/wheel.json):
// what each sector pays, how much, how likely it is (an integer weight) and the
// icon drawn on it. A spin draws a sector, not a kind of reward, so two sectors
// of one kind (5 and 20 diamonds) each pay their own amount and the wheel
// stops on the sector that was drawn.
#include <string>
#include <vector>

#include "core/RewardEnums.h"

namespace meadow {

class WheelLuckyData {
public:
    struct WheelLuckyProperty {
        RewardEnums::RewardId Id = RewardEnums::RewardId::Diamonds;
        int Quantity = 0;
        int Percent = 0;   // integer weight
        std::string Icon;  // a RewardIcon shape name ("coin", "diamond", ...)
    };

    WheelLuckyData() = default;
    explicit WheelLuckyData(std::vector<WheelLuckyProperty> properties) : _WheelLuckyProperties(std::move(properties)) {}

    // A sector drawn by weight: r in 0..total-1, the first sector whose running
    // sum of weights is at least r. The first sector when the weights add up
    // to nothing; -1 for an empty table.
    int GetRandomIndex() const;
    // The drawn sector's reward kind (Diamonds for an empty table).
    RewardEnums::RewardId GetRandomReward() const;
    // The first sector of a kind (0 when there is none).
    int GetIndexReward(RewardEnums::RewardId id) const;
    // Quantity and icon of the first sector of a kind, or of a drawn sector when there is none.
    int GetQuantity(RewardEnums::RewardId id) const;
    std::string GetIcon(RewardEnums::RewardId id) const;
    // By sector (0 / "" outside the table).
    int GetQuantityByIndex(int index) const;
    std::string GetIconByIndex(int index) const;
    const WheelLuckyProperty* Get(int index) const;
    int GetSize() const { return int(_WheelLuckyProperties.size()); }
    const std::vector<WheelLuckyProperty>& Properties() const { return _WheelLuckyProperties; }

    // The weighted draw shared with the bonus table: an index into weights.
    static int DrawIndex(const std::vector<int>& weights);

private:
    std::vector<WheelLuckyProperty> _WheelLuckyProperties;
};

}  // namespace meadow
