#pragma once
// Clock: the wall clock of the game (UTC and local time), injectable so tests
// and simulations can freeze and move it. Times are milliseconds since the
// Unix epoch (UTC); the local offset is in minutes east of UTC.
#include <cstdint>

namespace meadow {

class Clock {
public:
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static int64_t UtcNowMs();
    // The local time zone's offset from UTC at that moment, in minutes.
    static int LocalOffsetMinutes();
    // Local wall time as milliseconds since 1970-01-01 00:00:00 of the local calendar.
    static int64_t LocalNowMs() { return UtcNowMs() + int64_t(LocalOffsetMinutes()) * 60000; }

    // Freezes the clock at a moment (tests); Advance moves a frozen clock.
    static void Freeze(int64_t utcMs, int offsetMinutes = 0);
    static void Advance(int64_t ms);
    // Back to the real system clock.
    static void Unfreeze();
    static bool IsFrozen();
};

}  // namespace meadow
