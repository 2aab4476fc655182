/*
 * Turns one 64-bit state into a repeatable stream of draws: Next advances and mixes the state, and
 * the other instance draws scale its 32-bit results, so the order of calls decides what each one
 * gets.
 */
#include "jump/JumpRandom.h"

#include <cmath>

#include "platform/engine/Random.h"

namespace meadow {

uint64_t JumpRandom::SeedFromGame() { return (uint64_t(Random::Next()) << 32) | Random::Next(); }

uint32_t JumpRandom::Next() {
    // splitmix64: the same numbers on every machine.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

int JumpRandom::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns its lower bound without spending a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = uint32_t(int64_t(maxExclusive) - minInclusive);
    // Multiply and shift keeps the result under span: with span 5, a draw of 0x80000000 gives 2
    // and the largest draw gives 4.
    return minInclusive + int(uint64_t(Next()) * span >> 32);
}

float JumpRandom::Value() { return float(double(Next()) / 4294967295.0); }

float JumpRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float JumpRandom::Gaussian() {
    // Box-Muller on two draws; u1 kept away from 0.
    double u1 = (double(Next()) + 1.0) / 4294967297.0;
    double u2 = double(Next()) / 4294967296.0;
    return float(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
}

}  // namespace meadow
