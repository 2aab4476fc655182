#pragma once
// Time: the clocks of the frame loop. Game time is scaled by timeScale; the
// unscaled values are real frame times (in headless runs, the fixed frame
// time, so a run is the same every time). Seconds throughout.
#include <cstdint>

namespace meadow {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    // Real seconds since the engine started: the frame times given to the
    // engine, summed before any clamp (a window's real frame times; a headless
    // run's fixed ones), so a replay of the same frames reads the same times.
    static float realtimeSinceStartup();
    static int64_t frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    // Longest frame the game may see; longer real frames are clipped to it.
    static float maximumDeltaTime();
    // True while the engine runs the fixed steps (deltaTime reads the fixed step then).
    static bool inFixedTimeStep();
};

}  // namespace meadow
