#pragma once
// ChallengeTrips: the merge world's built-in player (AutoPlayer) taking the
// jump challenge now and then, as a player would: every few minutes, while
// the challenge button shows and nothing else is open, a seeded draw decides
// whether to go. It folds the challenge menu out and taps the stage door or,
// from stage 15, sometimes the endless door; with the day's runs used up it
// answers the extra-run offer (the video when one is ready, else 10 diamonds
// when it has plenty, else it closes the offer). The challenge's own player
// (set through `playVisit` by the scene layer) plays the run and comes back;
// without it no trip is taken. The draws come from a generator of its own,
// seeded from the game's, so a seed repeats every trip.
#include <cstdint>
#include <functional>

namespace meadow {

struct ChallengeTrips {
    // Game seconds between two looks at the challenge button, the first one
    // after the first few minutes, and the chance to go at each look (tests
    // shorten the wait).
    static inline double FirstLookSeconds = 300;
    static inline double LookEverySeconds = 180;
    static inline float GoChance = 0.3f;
    // The chance to take the endless door once it is open.
    static inline float EndlessChance = 0.5f;
    // Diamonds it keeps before it buys an extra run with them.
    static constexpr int DiamondsToSpare = 40;
    // Game seconds it waits for the offer's video before it gives up on it.
    static constexpr double VideoWaitSeconds = 30;

    // Starts the challenge's player for one run (set by the scene layer).
    static inline std::function<void()> playVisit;
    // The extra-run offer as the player sees it (set by the offer while it lives):
    // whether it is open, and its controls (0 = the video, 1 = diamonds, 2 = close).
    static inline std::function<bool()> offerOpen;
    static inline std::function<void(int control)> answerOffer;

    // Told by the meadow when it leaves (to the jump challenge or not): with a
    // built-in player playing, the challenge's player is started for the run,
    // whether the trip began with a tap or with a video that came back later.
    static void OnDeparture(bool jump, bool endless);
    // One decision at `now` (game seconds); true when it acted or waits for a
    // departure, so the rest of the player's turn is skipped.
    static bool Step(double now);
    // Forgets the schedule and the draws (a new run of the player).
    static void Reset();

    // What it did (tests): trips to each door, and the offer's answers.
    static inline int limitedTrips = 0, endlessTrips = 0, offersAnswered = 0;
};

}  // namespace meadow
