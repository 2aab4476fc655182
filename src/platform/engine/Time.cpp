/*
 * Reads and sets the clocks kept in the current Engine, holding no state of its own. Without an
 * engine the getters return fixed defaults and the setters change nothing.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace meadow {

float Time::deltaTime() {
    Engine* e = Engine::Current();
    if (!e) return 0;
    return e->_inFixedStep ? e->_fixedDeltaTime : e->_deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current() ? Engine::Current()->_unscaledDeltaTime : 0; }
float Time::smoothDeltaTime() { return Engine::Current() ? Engine::Current()->_smoothDeltaTime : 0; }
// Float loses precision as time grows: at 131072 seconds its steps are 1/64 s. Deadlines are
// therefore better taken from timeAsDouble.
float Time::time() { return float(timeAsDouble()); }
double Time::timeAsDouble() {
    Engine* e = Engine::Current();
    if (!e) return 0;
    // Follows the same switch as deltaTime, so a WaitForSeconds begun in a fixed step counts its
    // deadline from _fixedTime.
    return e->_inFixedStep ? e->_fixedTime : e->_time;
}
float Time::unscaledTime() { return float(unscaledTimeAsDouble()); }
double Time::unscaledTimeAsDouble() { return Engine::Current() ? Engine::Current()->_unscaledTime : 0; }
float Time::realtimeSinceStartup() {
    Engine* e = Engine::Current();
    return e ? float(e->_realTime) : 0;
}
int64_t Time::frameCount() { return Engine::Current() ? Engine::Current()->_frameCount : 0; }
float Time::fixedDeltaTime() { return Engine::Current() ? Engine::Current()->_fixedDeltaTime : 0.02f; }
void Time::SetFixedDeltaTime(float seconds) {
    if (Engine* e = Engine::Current(); e && seconds > 0) e->_fixedDeltaTime = seconds;
}
float Time::timeScale() { return Engine::Current() ? Engine::Current()->_timeScale : 1; }
void Time::SetTimeScale(float scale) {
    // Negating the range check also refuses NaN, which fails both comparisons. 0 and 100
    // themselves are accepted.
    if (!(scale >= 0 && scale <= 100)) {
        Log::Error("Time scale must be between 0 and 100");
        return;
    }
    if (Engine* e = Engine::Current()) e->_timeScale = scale;
}
float Time::maximumDeltaTime() { return Engine::Current() ? Engine::Current()->_maximumDeltaTime : 1.0f / 3; }
bool Time::inFixedTimeStep() { return Engine::Current() && Engine::Current()->_inFixedStep; }

}  // namespace meadow
