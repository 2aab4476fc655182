#pragma once
// Random: the one seedable generator of the game, so a test or a simulation
// run with a fixed seed repeats every draw. Integer Range(a, b) gives
// a <= r < b (b excluded; a when b <= a); float Range(a, b) gives a <= r <= b.
// The generator is xoshiro128** with a splitmix seeding: the same numbers on
// every machine.
#include <cstdint>

namespace meadow {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    // A float in 0..1 inclusive.
    static float value();
    // Raw 32 bits.
    static uint32_t Next();

    // The whole state, to save and restore around a sub-simulation.
    struct State {
        uint32_t s[4];
    };
    static State GetState();
    static void SetState(const State& state);
};

// A seeded subtractive generator (Knuth's algorithm, the table of 55): the
// same seed gives the same sequence, which some content builders rely on.
class SubtractiveRandom {
public:
    explicit SubtractiveRandom(int seed);
    // 0 <= r < 2147483647.
    int Next();
    // lo <= r < hi (lo when hi <= lo).
    int Next(int lo, int hi);
    // 0 <= r < 1.
    double NextDouble();

private:
    double Sample();
    int InternalSample();
    int _seedArray[56];
    int _inext = 0;
    int _inextp = 21;
};

}  // namespace meadow
