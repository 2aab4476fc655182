/*
 * Handles the parts of a coroutine that concern frame ownership, exceptions and waiting. Nothing
 * here blocks: each await_suspend writes a kind and a deadline, frame number or predicate into the
 * promise, and control goes back to whoever resumed the coroutine.
 */
#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace meadow {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight to learn its type. As neither handler passes it on, the
        // coroutine goes on to final_suspend, and a parent awaiting it resumes as after a normal
        // end.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Routine] stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("[Routine] stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::GameTime;
    w.until = Time::timeAsDouble() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = Time::unscaledTimeAsDouble() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = predicate;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Until;
    // Copied so the lambda does not refer to this awaitable; negating it lets WaitWhile share the
    // Until kind.
    auto p = predicate;
    w.predicate = [p] { return !p(); };
}

}  // namespace meadow
