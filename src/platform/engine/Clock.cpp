/*
 * Answers time queries from the system clock until Freeze puts a stored moment and offset in its
 * place, which then change only through Advance or another Freeze.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <ctime>

namespace meadow {
namespace {
bool frozen = false;
int64_t frozenMs = 0;
int frozenOffset = 0;
}  // namespace

int64_t Clock::UtcNowMs() {
    if (frozen) return frozenMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Clock::LocalOffsetMinutes() {
    if (frozen) return frozenOffset;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds and includes daylight saving time: 19800 gives 330.
    return int(local.tm_gmtoff / 60);
}

void Clock::Freeze(int64_t utcMs, int offsetMinutes) {
    frozen = true;
    frozenMs = utcMs;
    frozenOffset = offsetMinutes;
}

void Clock::Advance(int64_t ms) { frozenMs += ms; }
void Clock::Unfreeze() { frozen = false; }
bool Clock::IsFrozen() { return frozen; }

}  // namespace meadow
