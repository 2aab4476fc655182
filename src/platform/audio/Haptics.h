#pragma once
// Haptics: phone vibration and haptic pulses. A desktop has no motor, so each
// request becomes a short screen shake that the renderer reads as a pixel
// offset; a headless run writes one info line per request instead. A shake
// starts at the first CurrentShake call after the request, so it never runs
// out before a frame shows it.
#include "platform/engine/Math.h"

namespace meadow {

enum class HapticPulse { Light, Medium, Heavy };

// Auto follows the running engine (Engine::isHeadless; no engine counts as headless).
enum class HapticsMode { Auto, Shake, Log };

class Haptics {
public:
    // Vibration for a duration in milliseconds (a shake of at most one second).
    static void Vibrate(int milliseconds);
    // A short tap of three strengths.
    static void Pulse(HapticPulse strength);

    // The screen offset in pixels at `nowSeconds` (any steady clock the caller keeps).
    static Vector2 CurrentShake(double nowSeconds);
    // Whether a shake is requested or running at `nowSeconds`.
    static bool IsShaking(double nowSeconds);

    // Shakes or log lines; Auto by default.
    static void SetMode(HapticsMode mode);
    static HapticsMode Mode();
    // Whether requests become log lines under the current mode.
    static bool IsHeadless();
    // Forgets every pending and running shake (tests, scene changes); keeps the mode.
    static void Reset();
};

}  // namespace meadow
