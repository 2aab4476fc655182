#pragma once
// RandomReward: weighted animal levels per player level, for the reward boxes
// (tables/random_rewards.json) and the touch box (tables/touch_box_rewards.json).
// Draws use the game's seeded Random, so a fixed seed repeats every reward.
// Kept sorted by player level.
#include <vector>

namespace meadow {

class RandomReward {
public:
    struct RandomRewardDetails {
        int ItemLevel = 1;
        int Percent = 0;  // integer weight, not necessarily out of 100
    };
    struct RandomRewardProperty {
        int Level = 0;  // player level
        std::vector<RandomRewardDetails> Details;
    };

    RandomReward() = default;
    // Takes the entries in any order and sorts them by player level (stable).
    explicit RandomReward(std::vector<RandomRewardProperty> properties);

    // An animal level for a player of that level: a weighted draw from the
    // entry of that level; 1 when the level is missing but not above the
    // table's highest level; a draw from the highest entry above it; 1 when
    // nothing can be drawn (empty table, weights summing to 0).
    int GetRandomItemLevel(int level) const;
    // The weighted draw of one entry: r in [0, sum of weights), the first
    // detail whose running sum exceeds r; 1 when the sum is not positive.
    static int Draw(const RandomRewardProperty& property);
    // The entry of that player level, null when there is none.
    const RandomRewardProperty* Find(int level) const;
    const std::vector<RandomRewardProperty>& Properties() const { return _RewardProperties; }

private:
    std::vector<RandomRewardProperty> _RewardProperties;
};

}  // namespace meadow
