/*
 * Gives each sound and music id a fixed number and a name found at that number, so an id can be
 * turned into text by plain indexing. The enums and arrays must therefore keep the same order,
 * with no gaps in the numbers.
 */
#pragma once
// AudioEnums: the sound and music ids the whole game plays by.
#include <array>
#include <string_view>

namespace meadow {

struct AudioEnums {
    enum class SoundId {
        None = 0,
        ExploseGold = 1,
        MergeCompleted = 2,
        TapOnCraft = 3,
        BoxOpen = 4,
        BoxAppear = 5,
        TapOnButton = 6,
        Backward = 7,
        Diamonds = 8,
        Coins = 9,
        Stars = 10,
        LuckyRewardAppear = 11,
        button = 12,
        coin = 13,
        gameOver = 14,
        tick = 15,
        rewarded = 16,
        unlock = 17,
        hitCar = 18,
        hitGold = 19,
        // Count is the number of ids, None included, and not a sound itself; a new id goes before
        // it and raises it by one.
        Count = 20,
    };
    enum class MusicId { None = 0, Background = 1, Background_SpeedUp = 2, ChallengeBackground = 3, Count = 4 };

    // Indexed by the id's value: SoundId::BoxOpen is 4 and SoundNames[4] is "BoxOpen".
    static constexpr auto SoundNames =
        std::to_array<std::string_view>({"None",      "ExploseGold",       "MergeCompleted", "TapOnCraft", "BoxOpen",
                                         "BoxAppear", "TapOnButton",       "Backward",       "Diamonds",   "Coins",
                                         "Stars",     "LuckyRewardAppear", "button",         "coin",       "gameOver",
                                         "tick",      "rewarded",          "unlock",         "hitCar",     "hitGold"});
    static constexpr auto MusicNames =
        std::to_array<std::string_view>({"None", "Background", "Background_SpeedUp", "ChallengeBackground"});
    // Stops the build when an id or a name is added alone. It compares sizes only, so two swapped
    // names would pass.
    static_assert(SoundNames.size() == size_t(SoundId::Count));
    static_assert(MusicNames.size() == size_t(MusicId::Count));
};

}  // namespace meadow
