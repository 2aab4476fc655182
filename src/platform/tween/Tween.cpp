/*
 * Keeps a tween's time and turns it into calls of Apply. Advance scales the frame time and MoveTo
 * picks the direction: Step goes forward, passing loop ends and firing callbacks, while StepBack
 * goes back silently; both hand a loop number and its progress to ApplyLoop, which eases it.
 * _position counts seconds including the delay, _completedLoops the loops left behind. Callbacks
 * can kill or complete the tween in the middle of a step, so _stepping and _completeRequested put
 * completion off until the step has returned.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenSystem.h"

namespace meadow {
namespace {

// A tween that only keeps time.
class TimerTween final : public Tween {
public:
    explicit TimerTween(float seconds) : Tween(seconds) {}
};

bool IsElastic(Ease e) { return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic; }

}  // namespace

// The comparison is false for NaN too, so NaN and negative lengths become 0.
Tween::Tween(float duration) : _duration(duration > 0 ? duration : 0) {}

Tween::~Tween() = default;

TweenHandle Tween::MakeTimer(float seconds) { return std::make_shared<TimerTween>(seconds); }

// ---------------------------------------------------------------------------
// Settings

TweenHandle Tween::SetEase(Ease ease) {
    _ease = ease < Ease::Count ? ease : DefaultEase;
    _easeParam = IsElastic(_ease) ? 1.0f : DefaultOvershoot;
    _easePeriod = 0;
    return shared_from_this();
}

TweenHandle Tween::SetEase(Ease ease, float overshootOrAmplitude, float periodSeconds) {
    // Called first because it resets both parameters; a non-finite amplitude then keeps the ease's
    // default. The period stays in seconds until ApplyLoop divides it by the duration.
    SetEase(ease);
    if (std::isfinite(overshootOrAmplitude)) _easeParam = overshootOrAmplitude;
    _easePeriod = periodSeconds > 0 ? periodSeconds : 0;
    return shared_from_this();
}

TweenHandle Tween::SetDelay(float seconds) {
    if (_started) Log::Warning("Tween delay set after the tween started; ignored");
    else _delay = seconds > 0 ? seconds : 0;
    return shared_from_this();
}

TweenHandle Tween::SetLoops(int loops, LoopType type) {
    // Negative counts become -1, the mark for endless, and 0 becomes 1.
    _loops = loops < 0 ? -1 : std::max(loops, 1);
    _loopType = type;
    return shared_from_this();
}

TweenHandle Tween::SetRelative(bool relative) {
    if (_started) Log::Warning("Tween made relative after it started; ignored");
    else _relative = relative;
    return shared_from_this();
}

TweenHandle Tween::SetUpdate(bool unscaledTime) {
    _unscaled = unscaledTime;
    return shared_from_this();
}

TweenHandle Tween::SetTimeScale(float scale) {
    _timeScale = std::isfinite(scale) ? scale : 1;
    return shared_from_this();
}

TweenHandle Tween::SetTarget(const Object* target) {
    return SetTarget(target ? target->Handle() : ObjectHandle{});
}

TweenHandle Tween::SetTarget(const Transform* target) {
    return SetTarget(target ? static_cast<const Object*>(target->gameObject()) : nullptr);
}

TweenHandle Tween::SetTarget(ObjectHandle target) {
    if (_system && !(target == _target)) _system->Retarget(this, target);
    else _target = target;
    return shared_from_this();
}

TweenHandle Tween::SetOwner(const Object* owner) {
    _owner = owner ? owner->Handle() : ObjectHandle{};
    return shared_from_this();
}

TweenHandle Tween::OnStart(TweenCallback fn) {
    _onStart = std::move(fn);
    return shared_from_this();
}
TweenHandle Tween::OnUpdate(TweenCallback fn) {
    _onUpdate = std::move(fn);
    return shared_from_this();
}
TweenHandle Tween::OnStepComplete(TweenCallback fn) {
    _onStepComplete = std::move(fn);
    return shared_from_this();
}
TweenHandle Tween::OnComplete(TweenCallback fn) {
    _onComplete = std::move(fn);
    return shared_from_this();
}

// ---------------------------------------------------------------------------
// Control

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && _stepping && !_complete) {
        // From inside its own callback: the completion runs once the step unwinds, and ends it.
        _completeRequested = true;
        return;
    }
    if (complete) Complete();
    Die();
}

void Tween::Die() {
    if (_killed) return;
    // Set before OnKilled, so a Kill from inside it returns at once.
    _killed = true;
    OnKilled();
}

void Tween::Complete() {
    if (_killed || _complete || _completing) return;
    // From inside one of its own callbacks: finish once the current step unwinds.
    if (_stepping) {
        _completeRequested = true;
        return;
    }
    CompleteNow();
}

// FinalPosition is infinite for an endless tween, so _loops is fixed before the move: with two
// loops done it becomes 3. The cap of 2^30 keeps the count within int.
void Tween::CompleteNow() {
    if (!Alive()) {
        Die();
        return;
    }
    // A forever loop ends where its current loop ends.
    if (_loops < 0) _loops = int(std::min<int64_t>(_completedLoops + 1, 1 << 30));
    _completing = true;
    MoveTo(FinalPosition());
    _completing = false;
}

// ---------------------------------------------------------------------------
// Timeline

bool Tween::Alive() const {
    // A handle without a slot means nothing to watch; one that no longer resolves makes the
    // callers end the tween.
    if (_target.slot && !_target.Resolve()) return false;
    if (_owner.slot && !_owner.Resolve()) return false;
    return true;
}

double Tween::FinalPosition() const {
    // With delay 0.5 and three loops of 2 s this is 6.5.
    return _delay + (_loops > 0 ? double(_loops) * _duration : HUGE_VAL);
}

void Tween::Advance(float frameSeconds) {
    // A tween never runs backwards on its own: a negative rate holds it.
    double step = double(frameSeconds) * double(_timeScale);
    MoveTo(_position + (step > 0 ? step : 0.0));
}

void Tween::MoveTo(double position) {
    if (_killed) return;
    if (!Alive()) {
        Die();
        return;
    }
    // Handled before the _complete check, so a finished tween can be moved back and played again.
    if (position < _position) {
        StepBack(position);
        return;
    }
    if (_complete) return;
    _stepping = true;
    Step(position);
    _stepping = false;
    // Step has returned, so a completion asked for by a callback can run without nesting inside
    // it.
    if (_completeRequested) {
        _completeRequested = false;
        if (!_killed && !_complete) CompleteNow();
    }
}

// Returns false when the caller must stop: the callback killed the tween, asked for completion, or
// left it without a live target or owner.
bool Tween::Fire(const TweenCallback& fn) {
    if (!fn) return true;
    fn();
    if (_killed || _completeRequested) return false;
    if (!Alive()) {
        Die();
        return false;
    }
    return true;
}

// With no delay, 1 s loops and _loops 5, a jump from 0.5 to 2.3 applies loops 0 and 1 at their
// ends, fires _onStepComplete twice and then shows loop 2 at 0.3.
void Tween::Step(double position) {
    _position = position;
    if (position < _delay) return;
    if (!_started) {
        _started = true;
        Capture();
        if (_killed || !Fire(_onStart)) return;
    }
    double local = position - _delay;
    bool finite = _loops > 0;
    // Loop ends reached by now.
    int64_t reached;
    // A zero duration cannot be divided by: finite loops all end now, and an endless tween passes
    // one loop per step.
    if (_duration <= 0) reached = finite ? _loops : _completedLoops + 1;
    else reached = int64_t(std::floor(local / _duration));
    bool ending = finite && reached >= _loops;
    if (ending) reached = _loops;

    // The last loop is left to the branch below, where _onUpdate runs before its _onStepComplete.
    int64_t wraps = ending ? reached - 1 : reached;
    while (_completedLoops < wraps) {
        ApplyLoop(_completedLoops, 1.0);
        // Counted before the callback, so if that stops the step, a later one does not apply and
        // report this loop again.
        ++_completedLoops;
        if (!Fire(_onStepComplete)) return;
    }
    if (ending) {
        ApplyLoop(_loops - 1, 1.0);
        _completedLoops = _loops;
        if (!Fire(_onUpdate) || !Fire(_onStepComplete)) return;
        // Set before the callback, so Complete() from inside it does nothing and Kill(true) kills
        // at once.
        _complete = true;
        Fire(_onComplete);
        return;
    }
    double t = _duration > 0 ? (local - double(_completedLoops) * _duration) / _duration : 1.0;
    ApplyLoop(_completedLoops, std::clamp(t, 0.0, 1.0));
    Fire(_onUpdate);
}

// Lowering _completedLoops means that loop ends crossed again going forward are reported again,
// while _started stays set, so Capture and _onStart do not repeat.
void Tween::StepBack(double position) {
    _position = std::max(position, 0.0);
    _complete = false;
    if (!_started) return;
    double local = std::max(_position - _delay, 0.0);
    int64_t loop = _duration > 0 ? int64_t(std::floor(local / _duration)) : 0;
    // The very end belongs to the last loop: two 1 s loops at 2.0 give loop 1 with t = 1, not loop
    // 2 with t = 0.
    if (_loops > 0 && loop >= _loops) loop = _loops - 1;
    double t = _duration > 0 ? (local - double(loop) * _duration) / _duration : 0.0;
    _completedLoops = loop;
    ApplyLoop(loop, std::clamp(t, 0.0, 1.0));
}

void Tween::Rewind() {
    _position = 0;
    _completedLoops = 0;
    _complete = false;
    // Before the start Capture has not run, so there is no start value to show.
    if (_started && !_killed) ApplyLoop(0, 0.0);
}

void Tween::ApplyLoop(int64_t loop, double t) {
    // Odd loops run backwards: t = 0.25 in loop 1 is shown as 0.75.
    if (_loopType == LoopType::Yoyo && (loop & 1)) t = 1.0 - t;
    // A period of 0.6 s in a 2 s tween becomes 0.3; 0 lets EaseValue pick its default.
    float period = _easePeriod > 0 && _duration > 0 ? float(_easePeriod / _duration) : 0.0f;
    float eased = _ease == Ease::Linear ? Mathf::Clamp01(float(t)) : EaseValue(_ease, float(t), _easeParam, period);
    Apply(eased, loop);
}

}  // namespace meadow
