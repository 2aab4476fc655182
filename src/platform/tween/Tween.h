#pragma once
// Tween: one timed change of a value, from what it is when the tween starts
// (after its delay) to an end value, shaped by an ease. Made by the Tweens
// builders and held by shared handle; setters chain:
//   Tweens::Move(t, end, 0.5f)->SetEase(Ease::OutBack)->SetDelay(0.2f)->OnComplete(fn);
// A tween advances after Update and the routines of each frame (TweenSystem),
// ignores the activation of its objects, and dies silently (no callbacks)
// when its target or owner is destroyed or returned to a pool.
//
// Timeline, in seconds of tween time (frame time × Time::timeScale unless
// SetUpdate(true), then × the tween's own timeScale): the delay, then `loops`
// plays of `duration` each. A frame that crosses loop ends fires every
// onStepComplete it crossed, with the value at that loop's end applied first.
// The first frame a tween sees (the one it was made in, when made before the
// tween phase) already advances it by that frame's time.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"

namespace meadow {

class Tween;
class TweenSystem;
class Transform;
using TweenHandle = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

// Restart plays every loop from start to end; Yoyo plays every second loop
// backwards (end to start, the ease mirrored in time).
enum class LoopType : uint8_t { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // An unregistered tween of no value that only keeps time (intervals,
    // delayed calls, sequence callbacks); Tweens::DelayedCall plays one.
    static TweenHandle MakeTimer(float seconds);

    // Shape. The default is Ease::OutQuad (Linear for sequences). The second
    // form sets the overshoot of Back eases or the amplitude of Elastic ones
    // (below 1 counts as 1), and the Elastic period in seconds (0 = 0.3 × duration).
    TweenHandle SetEase(Ease ease);
    TweenHandle SetEase(Ease ease, float overshootOrAmplitude, float periodSeconds = 0);
    // Seconds of tween time before the start; the start value is read when it ends.
    TweenHandle SetDelay(float seconds);
    // Number of plays: 1 once (the default), -1 forever (0 counts as 1).
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    TweenHandle SetRelative(bool relative = true);
    // true: real time (Time::unscaledDeltaTime), untouched by Time::timeScale.
    TweenHandle SetUpdate(bool unscaledTime);
    // Playback rate of this tween alone: 1 normal, 0 halted, 2 twice as fast.
    // Read each frame, so a float tween may drive it (Tweens::TimeScale).
    TweenHandle SetTimeScale(float scale);
    // The object that Tweens::Kill/Complete(target) find this tween by; its
    // destruction kills the tween silently. Transform tweens target the game object.
    TweenHandle SetTarget(const Object* target);
    TweenHandle SetTarget(const Transform* target);
    TweenHandle SetTarget(ObjectHandle target);
    // A second object (usually the component that made the tween) whose
    // destruction kills the tween silently; Kill/Complete by target ignore it.
    TweenHandle SetOwner(const Object* owner);

    // Callbacks: the first start (after the delay; not again per loop), every
    // update, the end of every loop (the last one too), the end of the tween.
    TweenHandle OnStart(TweenCallback fn);
    TweenHandle OnUpdate(TweenCallback fn);
    TweenHandle OnStepComplete(TweenCallback fn);
    TweenHandle OnComplete(TweenCallback fn);

    // Stops at once and runs no callback; Kill(true) completes first.
    void Kill(bool complete = false);
    // Moves time to the end at once, as one big frame would: the start value is
    // read if it was not yet, the crossed loop ends fire onStepComplete, the
    // final value is applied, then onComplete runs. A forever loop ends where
    // its current loop ends. Nothing happens (silently) when the target is gone.
    void Complete();

    // State.
    bool IsActive() const { return !_killed && !_complete; }
    bool IsComplete() const { return _complete; }
    bool IsKilled() const { return _killed; }
    // The delay is over and the start value was read.
    bool IsStarted() const { return _started; }
    // True while the tween belongs to a Sequence, which plays it.
    bool IsNested() const { return _nested; }

    float duration() const { return float(_duration); }  // one loop, seconds
    float delay() const { return float(_delay); }
    int loops() const { return _loops; }
    LoopType loopType() const { return _loopType; }
    Ease ease() const { return _ease; }
    float timeScale() const { return _timeScale; }
    bool isUnscaled() const { return _unscaled; }
    bool isRelative() const { return _relative; }
    int completedLoops() const { return int(_completedLoops); }
    // Seconds of tween time since it was made, the delay included.
    double position() const { return _position; }
    ObjectHandle target() const { return _target; }

protected:
    explicit Tween(float duration);

    // Reads the start value once, when the delay is over (relative end values too).
    virtual void Capture() {}
    // Shows the value at eased progress `eased` (0 start, 1 exactly the end;
    // beyond either for overshooting eases) of loop `loop` (0-based).
    virtual void Apply(float eased, int64_t loop) {}
    // Runs after the tween was killed (a sequence kills its members).
    virtual void OnKilled() {}

    // Shows loop `loop` at raw progress t (0..1): direction and ease applied.
    void ApplyLoop(int64_t loop, double t);
    // Drops the tween silently; used by kinds whose setup is unusable.
    void MarkDead() { Die(); }

private:
    friend class TweenSystem;
    friend class Sequence;

    // Advances by one frame's time (before this tween's own rate).
    void Advance(float frameSeconds);
    // Moves the timeline to `position` (forward fires callbacks; backward,
    // used by yoyo sequences, only shows values).
    void MoveTo(double position);
    void Step(double position);
    void StepBack(double position);
    // Time back to zero without callbacks, start value shown (sequence restarts).
    void Rewind();
    void CompleteNow();
    // Killed without callbacks (kill, dead target or owner, unusable setup).
    void Die();
    // Target and owner are still alive.
    bool Alive() const;
    // Runs a callback; false when the tween must stop stepping afterwards.
    bool Fire(const TweenCallback& fn);
    double FinalPosition() const;

    double _duration;
    double _delay = 0;
    double _position = 0;
    int64_t _completedLoops = 0;
    int _loops = 1;
    float _timeScale = 1;
    float _easeParam = DefaultOvershoot;
    float _easePeriod = 0;  // seconds; 0 = the ease's usual period
    Ease _ease = DefaultEase;
    LoopType _loopType = LoopType::Restart;
    bool _relative = false;
    bool _unscaled = false;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _nested = false;
    bool _registered = false;
    // The system playing this tween (null once it is gone) and its place in
    // the system's order of adding.
    TweenSystem* _system = nullptr;
    uint64_t _order = 0;
    bool _stepping = false;
    bool _completeRequested = false;
    bool _completing = false;
    ObjectHandle _target;
    ObjectHandle _owner;
    TweenCallback _onStart, _onUpdate, _onStepComplete, _onComplete;
};

}  // namespace meadow
