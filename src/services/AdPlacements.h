#pragma once
// AdPlacements: the event names of every rewarded video the game asks for,
// one per screen that offers a reward. The name is the placement's location
// in the ad kit ("<name>Skiped" is its skip location) and the prefix of its
// tracking event ("<name>Completed"). Only the two revives have a skip action:
// JumpRelife (the revive is declined) and FlipJumpRelife (the failure screen).
#include <array>

namespace meadow {

struct AdPlacements {
    static constexpr const char* FreeEgg = "FreeEgg";
    static constexpr const char* AdsFruitBuff = "AdsFruitBuff";
    static constexpr const char* SuperMerge = "SuperMerge";
    static constexpr const char* AddLevelCoins = "AddLevelCoins";
    static constexpr const char* FreeSpeedUp = "FreeSpeedUp";
    static constexpr const char* WatchAdsForRevenue = "WatchAdsForRevenue";
    static constexpr const char* BonusWatchAdsForReward = "BonusWatchAdsForReward";
    static constexpr const char* DoSpinLuckyWheel = "DoSpinLuckyWheel";
    static constexpr const char* WatchAdsAddDiamonds = "WatchAdsAddDiamonds";
    static constexpr const char* JumpRelife = "JumpRelife";
    static constexpr const char* JumpRewardx3 = "JumpRewardx3";
    static constexpr const char* EndlessRewardx3 = "EndlessRewardx3";
    static constexpr const char* AddEndlessTime = "AddEndlessTime";
    static constexpr const char* FlipJumpRelife = "FlipJumpRelife";
    static constexpr const char* FlipCompleteGetDouble = "FlipCompleteGetDouble";

    static constexpr auto All = std::to_array<const char*>({
        FreeEgg, AdsFruitBuff, SuperMerge, AddLevelCoins, FreeSpeedUp, WatchAdsForRevenue, BonusWatchAdsForReward,
        DoSpinLuckyWheel, WatchAdsAddDiamonds, JumpRelife, JumpRewardx3, EndlessRewardx3, AddEndlessTime,
        FlipJumpRelife, FlipCompleteGetDouble,
    });
    // The suffix of a placement's skip location.
    static constexpr const char* SkipSuffix = "Skiped";
};

}  // namespace meadow
