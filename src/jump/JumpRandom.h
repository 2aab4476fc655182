#pragma once
// JumpRandom: a small seeded generator owned by one part of the jump challenge
// (the course, the rivals, the names, the built-in player), so that each draws
// its own sequence and the course never depends on how often the others drew.
// The draw rules are the game's: an integer Range(a, b) gives a <= r < b, a
// float Range(a, b) gives a <= r <= b.
#include <cstdint>

namespace meadow {

class JumpRandom {
public:
    explicit JumpRandom(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { _state = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }
    // A seed taken from the game's generator (which --seed fixes).
    static uint64_t SeedFromGame();

    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    // 0..1 inclusive.
    float Value();
    // A normally distributed draw (mean 0, deviation 1).
    float Gaussian();
    uint32_t Next();

private:
    uint64_t _state = 0;
};

}  // namespace meadow
