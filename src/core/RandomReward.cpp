/*
 * Draws an item level by weight for a player level. The constructor sorts the entries once;
 * GetRandomItemLevel looks for an exact entry, relies on that order to take the last one as the
 * highest, and leaves the weighted pick to Draw.
 */
#include "core/RandomReward.h"

#include <algorithm>
#include <climits>

#include "platform/engine/Random.h"

namespace meadow {

RandomReward::RandomReward(std::vector<RandomRewardProperty> properties) : _RewardProperties(std::move(properties)) {
    // Stable, so of two entries with the same level Find returns the one given first.
    std::stable_sort(_RewardProperties.begin(), _RewardProperties.end(),
                     [](const RandomRewardProperty& a, const RandomRewardProperty& b) { return a.Level < b.Level; });
}

const RandomReward::RandomRewardProperty* RandomReward::Find(int level) const {
    for (const RandomRewardProperty& property : _RewardProperties)
        if (property.Level == level) return &property;
    return nullptr;
}

int RandomReward::Draw(const RandomRewardProperty& property) {
    // Negative weights count as 0, and the sum saturates instead of overflowing.
    long long sum = 0;
    for (const RandomRewardDetails& detail : property.Details) sum += std::max(0, detail.Percent);
    if (sum <= 0) return 1;
    int r = Random::Range(0, static_cast<int>(std::min<long long>(sum, INT_MAX)));
    long long running = 0;
    for (const RandomRewardDetails& detail : property.Details) {
        running += std::max(0, detail.Percent);
        // With weights 20, 30 and 50, r = 19 takes the first detail and r = 20 the second; a
        // weight of 0 is never taken.
        if (running > r) return detail.ItemLevel;
    }
    return 1;
}

int RandomReward::GetRandomItemLevel(int level) const {
    if (const RandomRewardProperty* property = Find(level)) return Draw(*property);
    if (_RewardProperties.empty()) return 1;
    const RandomRewardProperty& highest = _RewardProperties.back();
    if (highest.Level >= level) return 1;
    return Draw(highest);
}

}  // namespace meadow
