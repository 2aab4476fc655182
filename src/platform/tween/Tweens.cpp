/*
 * Defines the concrete tween kinds and the builders that start them. A kind that changes a value
 * does so in two hooks: Capture reads the start value, and Apply works out the value for an eased
 * progress and writes it. Transform kinds go through PlayOn, which sets the target and then calls
 * Play; value kinds go to Play directly and mostly get their target from the caller's chain. Kill,
 * Complete and the queries use TweenSystem::Find, so asking about tweens never makes a system.
 */
#include "platform/tween/Tweens.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenSystem.h"

namespace meadow {
namespace {

// Exact at both ends: 0 gives a, 1 gives b (plain a + (b − a) × 1 may miss b by a bit).
float LerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
// Progress is not clamped, so overshooting eases carry through: from 0 to 10 at 1.1 gives 11.
Vector3 LerpExact(Vector3 a, Vector3 b, float t) {
    return {LerpExact(a.x, b.x, t), LerpExact(a.y, b.y, t), LerpExact(a.z, b.z, t)};
}
// Alpha is blended like the other channels. An overshoot can leave the range of both ends, and the
// setter receives that value as it is.
Color LerpExact(Color a, Color b, float t) {
    return {LerpExact(a.r, b.r, t), LerpExact(a.g, b.g, t), LerpExact(a.b, b.b, t), LerpExact(a.a, b.a, t)};
}

// Slerp that follows the arc past either end (overshooting eases).
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Quaternion::Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping `b` when the dot is negative
    // picks the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations (less than about 3.6 degrees apart) have a sine close to zero, which
    // the weights below would divide by. A normalized straight blend is close enough there.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    // With theta at 60 degrees, t = 0.5 weighs both ends 0.577; t = 1.1 gives about -0.12 and
    // 1.05, which carries the turn on past `b`.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// Position, local position or local scale; all axes or one.
enum class Channel : uint8_t { Position, LocalPosition, Scale };

// Moves one channel of a transform, on all axes or on a single one. `_from` and `_to` are always
// whole vectors; with one axis, only that component of them is used.
class VectorTween final : public Tween {
public:
    VectorTween(Transform* transform, Channel channel, int axis, Vector3 end, float duration)
        : Tween(duration), _transform(transform), _channel(channel), _axis(axis), _end(end) {}

protected:
    void Capture() override {
        _from = Read();
        // From x = 2 with an end of 3, a relative tween goes to 5 and an absolute one to 3.
        _to = isRelative() ? _from + _end : _end;
    }
    void Apply(float eased, int64_t) override {
        if (_axis < 0) {
            Write(LerpExact(_from, _to, eased));
            return;
        }
        // The current value is read afresh rather than taken from `_from`, so the other two axes
        // keep what was written to them since the start. That lets a MoveX and a MoveY run on one
        // transform together.
        Vector3 v = Read();
        v[_axis] = LerpExact(_from[_axis], _to[_axis], eased);
        Write(v);
    }

private:
    Vector3 Read() const {
        switch (_channel) {
            case Channel::Position: return _transform->position();
            case Channel::LocalPosition: return _transform->localPosition();
            case Channel::Scale: return _transform->localScale();
        }
        return {};
    }
    void Write(Vector3 v) {
        switch (_channel) {
            case Channel::Position: _transform->SetPosition(v); break;
            case Channel::LocalPosition: _transform->SetLocalPosition(v); break;
            case Channel::Scale: _transform->SetLocalScale(v); break;
        }
    }

    // Not owned. The tween's target, which PlayOn sets to the transform's game object, is what
    // ends the tween when that object is destroyed.
    Transform* _transform;
    Channel _channel;
    // -1 for all axes, otherwise the component index 0 to 2.
    int _axis;
    Vector3 _end, _from, _to;
};

// Moves in world space along a straight line with a parabola per hop added on top. A count below 1
// becomes one hop.
class JumpTween final : public Tween {
public:
    JumpTween(Transform* transform, Vector3 end, float apex, int count, float duration)
        : Tween(duration), _transform(transform), _end(end), _apex(apex), _count(count > 0 ? count : 1) {}

protected:
    void Capture() override {
        _from = _transform->position();
        _to = isRelative() ? _from + _end : _end;
    }
    void Apply(float eased, int64_t) override {
        Vector3 p = LerpExact(_from, _to, eased);
        // The arc is added strictly between the ends. An overshooting ease then slides along the
        // straight line beyond an end instead of starting another hop.
        if (eased > 0 && eased < 1) {
            // The fraction of `u` is the progress within the hop. With 2 hops, eased 0.75 gives
            // 1.5, so 0.5 and the full apex height; eased 0.5 gives 1.0, so 0 and a touch of the
            // path between hops.
            float u = eased * float(_count);
            u -= std::floor(u);
            p += Vector3::Up() * (4 * _apex * u * (1 - u));
        }
        _transform->SetPosition(p);
    }

private:
    Transform* _transform;
    Vector3 _end, _from, _to;
    float _apex;
    int _count;
};

// The first three turn from the start to a fixed end rotation; the Add kinds apply a growing angle
// to the start, so they can go through more than half a turn.
enum class Turn : uint8_t { ToWorld, ToLocal, LookAt, AddWorld, AddSelf };

// Only ToLocal reads and writes the local rotation; all other turns work in world space. Capture
// and Apply must agree on this, or a child object would jump at the start.
class RotationTween final : public Tween {
public:
    RotationTween(Transform* transform, Turn turn, Vector3 value, float degrees, Vector3 up, float duration)
        : Tween(duration), _transform(transform), _turn(turn), _value(value), _degrees(degrees), _up(up) {}

protected:
    void Capture() override {
        _from = _turn == Turn::ToLocal ? _transform->localRotation() : _transform->rotation();
        switch (_turn) {
            case Turn::ToWorld:
            case Turn::ToLocal:
                // Multiplied on the right, so a relative turn is made in the frame of the start
                // rotation.
                _to = isRelative() ? _from * Quaternion::Euler(_value) : Quaternion::Euler(_value);
                break;
            case Turn::LookAt: {
                Vector3 dir = _value - _transform->position();
                // A point within about 1e-6 units of the object gives no direction to face, so the
                // object keeps its start rotation.
                _to = dir.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(dir, _up) : _from;
                break;
            }
            case Turn::AddWorld:
            // No end rotation is needed: Apply builds the result from `_from`, the axis and the
            // degrees. SetRelative therefore changes nothing for these, nor for LookAt.
            case Turn::AddSelf: break;
        }
    }
    void Apply(float eased, int64_t) override {
        Quaternion q;
        if (_turn == Turn::AddWorld || _turn == Turn::AddSelf) {
            // Whole turns fold away, so 360 ends exactly on the start rotation.
            Quaternion add = Quaternion::AngleAxis(std::fmod(_degrees * eased, 360.0f), _value);
            // The side of the product picks the axis frame: on the left it is a world axis, on the
            // right an axis of the start rotation. For 720 degrees at eased 0.75 the angle is 540,
            // folded to 180.
            q = _turn == Turn::AddWorld ? add * _from : _from * add;
        } else {
            // At exactly 1 the stored end is used, free of the rounding of the blend.
            q = eased == 1.0f ? _to : SlerpUnclamped(_from, _to, eased);
        }
        if (_turn == Turn::ToLocal) _transform->SetLocalRotation(q);
        else _transform->SetRotation(q);
    }

private:
    Transform* _transform;
    Turn _turn;
    Vector3 _value;  // Euler angles, look-at point or axis
    // Read by the Add turns only, as `_up` is by LookAt only.
    float _degrees;
    Vector3 _up;
    Quaternion _from, _to;
};

// A value reached through a getter and a setter.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}

protected:
    // Missing functions are found here, when the delay is over, and not in the builder. Calling an
    // empty std::function throws, so the tween is dropped before either is used.
    void Capture() override {
        if (!_getter || !_setter) {
            Log::Error("Value tween has no getter or setter; it is dropped");
            MarkDead();
            return;
        }
        _from = _getter();
        // A new value type needs `+` for relative ends and a LerpExact overload for Apply.
        _to = isRelative() ? _from + _end : _end;
    }
    void Apply(float eased, int64_t) override { _setter(LerpExact(_from, _to, eased)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    // The braces matter for plain types: a float member would otherwise start out indeterminate.
    T _end, _from{}, _to{};
};

// Starts playing a tween in the current engine.
TweenHandle Play(TweenHandle tween) {
    if (TweenSystem* system = TweenSystem::Current()) {
        system->Add(tween);
    } else {
        Log::Error("Tween made with no engine running; it does not play");
        // The caller still gets a valid handle, so chained setters work on it, but it reads as
        // killed.
        tween->Kill();
    }
    return tween;
}

// A transform tween: targets the transform's object; a dead tween for null.
template <class T, class... Args>
TweenHandle PlayOn(Transform* transform, const char* kind, Args&&... args) {
    // Made even for a null transform, so there is a handle to return; the constructors only store
    // the pointer and do not follow it.
    auto tween = std::make_shared<T>(transform, std::forward<Args>(args)...);
    if (!transform) {
        Log::Error(std::string("Tween ") + kind + " of a missing transform; it does not play");
        tween->Kill();
        return tween;
    }
    // Set before Play, so that Add lists the tween under its target straight away.
    tween->SetTarget(transform);
    return Play(tween);
}

ObjectHandle HandleOf(const Object* o) { return o ? o->Handle() : ObjectHandle{}; }
// A transform stands for its game object, matching the target set in PlayOn. Kill or Complete by
// transform therefore reaches every tween aimed at that object, value tweens included.
ObjectHandle HandleOf(const Transform* t) { return t ? t->gameObject()->Handle() : ObjectHandle{}; }

}  // namespace

TweenHandle Tweens::Move(Transform* transform, Vector3 end, float duration) {
    return PlayOn<VectorTween>(transform, "Move", Channel::Position, -1, end, duration);
}
TweenHandle Tweens::LocalMove(Transform* transform, Vector3 end, float duration) {
    return PlayOn<VectorTween>(transform, "LocalMove", Channel::LocalPosition, -1, end, duration);
}
// The zeros in the end vector are fillers: with an axis given, Apply uses that component alone.
// The other single-axis builders do the same.
TweenHandle Tweens::MoveX(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "MoveX", Channel::Position, 0, Vector3{end, 0, 0}, duration);
}
TweenHandle Tweens::MoveY(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "MoveY", Channel::Position, 1, Vector3{0, end, 0}, duration);
}
TweenHandle Tweens::MoveZ(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "MoveZ", Channel::Position, 2, Vector3{0, 0, end}, duration);
}
TweenHandle Tweens::LocalMoveX(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "LocalMoveX", Channel::LocalPosition, 0, Vector3{end, 0, 0}, duration);
}
TweenHandle Tweens::LocalMoveY(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "LocalMoveY", Channel::LocalPosition, 1, Vector3{0, end, 0}, duration);
}
TweenHandle Tweens::LocalMoveZ(Transform* transform, float end, float duration) {
    return PlayOn<VectorTween>(transform, "LocalMoveZ", Channel::LocalPosition, 2, Vector3{0, 0, end}, duration);
}
TweenHandle Tweens::Jump(Transform* transform, Vector3 end, float apex, int count, float duration) {
    return PlayOn<JumpTween>(transform, "Jump", end, apex, count, duration);
}

// Zero degrees and world up only fill the constructor here; this turn reads neither.
TweenHandle Tweens::Rotate(Transform* transform, Vector3 endEuler, float duration) {
    return PlayOn<RotationTween>(transform, "Rotate", Turn::ToWorld, endEuler, 0.0f, Vector3::Up(), duration);
}
TweenHandle Tweens::LocalRotate(Transform* transform, Vector3 endEuler, float duration) {
    return PlayOn<RotationTween>(transform, "LocalRotate", Turn::ToLocal, endEuler, 0.0f, Vector3::Up(), duration);
}
TweenHandle Tweens::RotateAdd(Transform* transform, Vector3 axis, float degrees, float duration, Space space) {
    // An axis shorter than about 1e-6 has no usable direction. The turn still plays, about world
    // up.
    if (axis.SqrMagnitude() < 1e-12f) {
        Log::Error("Tween RotateAdd about a zero axis; it turns about world up");
        axis = Vector3::Up();
    }
    Turn turn = space == Space::World ? Turn::AddWorld : Turn::AddSelf;
    return PlayOn<RotationTween>(transform, "RotateAdd", turn, axis, degrees, Vector3::Up(), duration);
}
TweenHandle Tweens::LookAt(Transform* transform, Vector3 point, float duration, Vector3 up) {
    return PlayOn<RotationTween>(transform, "LookAt", Turn::LookAt, point, 0.0f, up, duration);
}

TweenHandle Tweens::Scale(Transform* transform, Vector3 end, float duration) {
    return PlayOn<VectorTween>(transform, "Scale", Channel::Scale, -1, end, duration);
}
// With SetRelative the number is added, not multiplied: scale 1 with an end of 2 grows to 3 on
// each axis.
TweenHandle Tweens::Scale(Transform* transform, float end, float duration) {
    return Scale(transform, Vector3{end, end, end}, duration);
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    return Play(std::make_shared<ValueTween<float>>(std::move(getter), std::move(setter), end, duration));
}
TweenHandle Tweens::ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                              float duration) {
    return Play(std::make_shared<ValueTween<Vector3>>(std::move(getter), std::move(setter), end, duration));
}
TweenHandle Tweens::ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                            float duration) {
    return Play(std::make_shared<ValueTween<Color>>(std::move(getter), std::move(setter), end, duration));
}

// Drives the rate through a second tween with its own clock, which is why it can also raise a
// tween halted at 0. That clock follows Time::timeScale unless SetUpdate is called on the returned
// handle, whatever the driven tween uses.
TweenHandle Tweens::TimeScale(const TweenHandle& tween, float end, float duration) {
    // A weak reference, so the rate tween does not keep the driven one alive.
    std::weak_ptr<Tween> weak = tween;
    auto rate = std::make_shared<ValueTween<float>>(
        [weak] {
            auto t = weak.lock();
            // The 0 is only a placeholder start value; with the driven tween gone, the setter
            // writes nothing.
            return t ? t->timeScale() : 0.0f;
        },
        [weak](float v) {
            if (auto t = weak.lock(); t && t->IsActive()) t->SetTimeScale(v);
        },
        end, duration);
    rate->SetEase(Ease::Linear);
    // The target is copied once; giving the driven tween another target later does not move this
    // one along.
    if (tween) rate->SetTarget(tween->target());
    else Log::Error("Tween TimeScale of a missing tween; it changes nothing");
    return Play(rate);
}

// The wait is the timer's duration, not a delay, so `fn` runs as its completion. No target is set
// here: to cancel by target, call SetTarget on the handle.
TweenHandle Tweens::DelayedCall(float seconds, TweenCallback fn) {
    TweenHandle t = Tween::MakeTimer(seconds);
    t->OnComplete(std::move(fn));
    return Play(t);
}

// Returns the sequence pointer rather than Play's plain tween handle, so the caller can go on to
// fill it.
std::shared_ptr<Sequence> Tweens::NewSequence() {
    auto s = std::make_shared<Sequence>();
    Play(s);
    return s;
}

// With no system there is nothing to affect, so the answer is 0. The other calls by target follow
// the same pattern.
int Tweens::Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Kill(HandleOf(target), complete) : 0;
}
int Tweens::Kill(const Transform* target, bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Kill(HandleOf(target), complete) : 0;
}
int Tweens::Complete(const Object* target) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Complete(HandleOf(target)) : 0;
}
int Tweens::Complete(const Transform* target) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->Complete(HandleOf(target)) : 0;
}
int Tweens::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Find();
    return s ? s->KillAll(complete) : 0;
}
bool Tweens::IsTweening(const Object* target) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsTweening(HandleOf(target));
}
bool Tweens::IsTweening(const Transform* target) {
    TweenSystem* s = TweenSystem::Find();
    return s && s->IsTweening(HandleOf(target));
}
int Tweens::ActiveCount() {
    TweenSystem* s = TweenSystem::Find();
    return s ? int(s->activeCount()) : 0;
}

}  // namespace meadow
