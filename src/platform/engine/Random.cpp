/*
 * Runs two separate generators. Random keeps one state shared by the whole program and draws
 * through Next, so an extra draw anywhere shifts what later callers get. SubtractiveRandom keeps
 * its table per object and draws through InternalSample.
 */
#include "platform/engine/Random.h"

#include <climits>
#include <cstdlib>

namespace meadow {
namespace {

uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    state[0] = uint32_t(a);
    state[1] = uint32_t(a >> 32);
    state[2] = uint32_t(b);
    state[3] = uint32_t(b >> 32);
    // An all-zero state would make Next return 0 forever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t Random::Next() {
    // The result and t are taken from state[1] before the lines below change it.
    uint32_t result = Rotl(state[1] * 5, 7) * 9;
    uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can exceed int. With lo = 0, hi = 10 and a draw of 2^31,
    // (2^31 * 10) >> 32 = 5; the largest draw gives 9.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    // Multiply-shift keeps the draw unbiased enough for game use and exact in range.
    return int(int64_t(lo) + int64_t((uint64_t(Next()) * span) >> 32));
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 lets the largest draw give exactly 1.
float Random::value() { return float(Next() >> 8) / float((1u << 24) - 1); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Random::State Random::GetState() { return {{state[0], state[1], state[2], state[3]}}; }
void Random::SetState(const State& s) {
    for (int i = 0; i < 4; ++i) state[i] = s.s[i];
}

SubtractiveRandom::SubtractiveRandom(int seed) {
    constexpr int MBIG = INT_MAX, MSEED = 161803398;
    int subtraction = (seed == INT_MIN) ? INT_MAX : std::abs(seed);
    int mj = MSEED - subtraction;
    _seedArray[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so i = 1..54 visits each of the slots 1..54 once: 21, 42, 8
        // and so on. Slot 0 stays unused.
        int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += MBIG;
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; k++) {
        for (int i = 1; i < 56; i++) {
            _seedArray[i] -= _seedArray[1 + (i + 30) % 55];
            if (_seedArray[i] < 0) _seedArray[i] += MBIG;
        }
    }
    _inext = 0;
    _inextp = 21;
}

int SubtractiveRandom::InternalSample() {
    constexpr int MBIG = INT_MAX;
    int locINext = _inext, locINextp = _inextp;
    if (++locINext >= 56) locINext = 1;
    if (++locINextp >= 56) locINextp = 1;
    int retVal = _seedArray[locINext] - _seedArray[locINextp];
    // Keeps INT_MAX itself out of the results, so that Sample stays below 1.
    if (retVal == MBIG) retVal--;
    if (retVal < 0) retVal += MBIG;
    _seedArray[locINext] = retVal;
    _inext = locINext;
    _inextp = locINextp;
    return retVal;
}

double SubtractiveRandom::Sample() { return InternalSample() * (1.0 / INT_MAX); }
int SubtractiveRandom::Next() { return InternalSample(); }
double SubtractiveRandom::NextDouble() { return Sample(); }

int SubtractiveRandom::Next(int lo, int hi) {
    if (hi <= lo) return lo;
    long long range = (long long)hi - lo;
    // Truncated before lo is added, so negative ranges round down as well: lo = -3, hi = 3 and a
    // sample of 0.25 give 1.5, then 1, then -2.
    return int((long long)(Sample() * double(range)) + lo);
}

}  // namespace meadow
