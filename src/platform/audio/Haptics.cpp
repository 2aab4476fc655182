/*
 * Turns vibration requests into a fading two-axis offset in pixels, or into log lines when
 * headless. Vibrate and Pulse only record a pending request; the next CurrentShake anchors it to
 * the time it is given and returns the offset. The state is one unlocked static, so calls must not
 * overlap across threads. CurrentShake and IsShaking need times from the same clock.
 */
#include "platform/audio/Haptics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

constexpr double MaximumShakeSeconds = 1.0;
constexpr double VibrateAmplitude = 5.0;  // pixels

struct ShakeState {
    HapticsMode mode = HapticsMode::Auto;
    bool pending = false;      // requested, not yet anchored to a frame time
    double pendingSeconds = 0;
    double pendingAmplitude = 0;
    bool running = false;
    double start = 0;
    double seconds = 0;
    double amplitude = 0;
};

ShakeState& State() {
    static ShakeState state;
    return state;
}

// Requests merge: the stronger amplitude and the longer time win.
void Request(double seconds, double amplitude) {
    ShakeState& s = State();
    // Vibrate(3000) asks for 3 s and gets 1 s.
    seconds = std::min(seconds, MaximumShakeSeconds);
    if (s.pending) {
        s.pendingSeconds = std::max(s.pendingSeconds, seconds);
        s.pendingAmplitude = std::max(s.pendingAmplitude, amplitude);
    } else {
        s.pending = true;
        s.pendingSeconds = seconds;
        s.pendingAmplitude = amplitude;
    }
}

void Anchor(ShakeState& s, double now) {
    if (!s.pending) return;
    s.pending = false;
    if (s.running && now < s.start + s.seconds) {
        // A request during a shake: keep the stronger shake and the later end.
        const double end = std::max(s.start + s.seconds, now + s.pendingSeconds);
        // Uses the old start and length, so it must run before they are overwritten. A Heavy pulse
        // (7 px, 0.11 s) met by a Light one after 0.055 s has faded to 3.5 px, which beats 2; the
        // old end is also later, so 0.055 s remain and the fade goes on unbroken.
        s.amplitude = std::max(s.amplitude * (1.0 - (now - s.start) / s.seconds), s.pendingAmplitude);
        s.start = now;
        s.seconds = end - now;
    } else {
        s.start = now;
        s.seconds = s.pendingSeconds;
        s.amplitude = s.pendingAmplitude;
    }
    s.running = s.seconds > 0.0;
}

const char* PulseName(HapticPulse p) {
    switch (p) {
        case HapticPulse::Light: return "Light";
        case HapticPulse::Medium: return "Medium";
        case HapticPulse::Heavy: return "Heavy";
    }
    return "Medium";
}

}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) {
        Log::Warning("[Haptics] Vibrate of " + std::to_string(milliseconds) + " ms ignored.");
        return;
    }
    if (Haptics::IsHeadless()) {
        Log::Info("[Haptics] Vibrate " + std::to_string(milliseconds) + " ms");
        return;
    }
    Request(milliseconds / 1000.0, VibrateAmplitude);
}

void Haptics::Pulse(HapticPulse strength) {
    if (Haptics::IsHeadless()) {
        Log::Info(std::string("[Haptics] Pulse ") + PulseName(strength));
        return;
    }
    switch (strength) {
        case HapticPulse::Light: Request(0.04, 2.0); break;
        case HapticPulse::Medium: Request(0.07, 4.0); break;
        case HapticPulse::Heavy: Request(0.11, 7.0); break;
    }
}

Vector2 Haptics::CurrentShake(double nowSeconds) {
    ShakeState& s = State();
    Anchor(s, nowSeconds);
    if (!s.running) return {};
    const double t = nowSeconds - s.start;
    if (t >= s.seconds || t < 0.0) {
        // A time before the start gives no offset but leaves the shake running; only reaching the
        // end finishes it.
        if (t >= s.seconds) s.running = false;
        return {};
    }
    // A decaying wobble on two unrelated frequencies, so it does not read as a line.
    const double decay = 1.0 - t / s.seconds;
    const double a = s.amplitude * decay;
    // The phases make the first frame move already: at t = 0 an amplitude of 5 gives about (2.4,
    // 5.0).
    return {float(a * std::sin(2.0 * 3.14159265358979 * 31.0 * t + 0.5)),
            float(a * std::sin(2.0 * 3.14159265358979 * 43.0 * t + 1.7))};
}

bool Haptics::IsShaking(double nowSeconds) {
    const ShakeState& s = State();
    // A pending request counts as shaking whatever the time, and stays so until CurrentShake
    // anchors it.
    return s.pending || (s.running && nowSeconds - s.start < s.seconds);
}

void Haptics::SetMode(HapticsMode mode) { State().mode = mode; }

HapticsMode Haptics::Mode() { return State().mode; }

bool Haptics::IsHeadless() {
    switch (State().mode) {
        case HapticsMode::Shake: return false;
        case HapticsMode::Log: return true;
        case HapticsMode::Auto: break;
    }
    const Engine* engine = Engine::Current();
    // With no engine, Auto counts as headless, so requests are logged and no shake is started.
    return !engine || engine->isHeadless;
}

void Haptics::Reset() {
    // The mode is carried over; pending and running shakes are dropped.
    const HapticsMode mode = State().mode;
    State() = ShakeState{};
    State().mode = mode;
}

}  // namespace meadow
