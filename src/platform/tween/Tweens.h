#pragma once
// Tweens: the builders of every tween kind, and kill / complete by target.
// Each builder makes a tween, starts playing it in the current engine's
// TweenSystem and returns its handle for chaining. Durations are seconds of
// tween time (see Tween.h). Transform tweens target the transform's game
// object; a null transform or a missing engine is logged and gives a tween
// that never plays. The fades, fills, type-outs and volume tweens of other
// modules are thin helpers over To(getter, setter, ...) with SetTarget.
#include <functional>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace meadow {

class Object;

class Tweens {
public:
    // World / local position to `end` (SetRelative: by `end`).
    static TweenHandle Move(Transform* transform, Vector3 end, float duration);
    static TweenHandle LocalMove(Transform* transform, Vector3 end, float duration);
    // One axis only; the other axes stay free for anything else to move.
    static TweenHandle MoveX(Transform* transform, float end, float duration);
    static TweenHandle MoveY(Transform* transform, float end, float duration);
    static TweenHandle MoveZ(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveX(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveY(Transform* transform, float end, float duration);
    static TweenHandle LocalMoveZ(Transform* transform, float end, float duration);
    // World position to `end` in `count` hops: p(s) = lerp(start, end, s) +
    // up × 4 × apex × u × (1 − u), where s is the eased progress and u the
    // progress within the current hop. `apex` is the peak height above the
    // straight path, in world units; 0 moves straight.
    static TweenHandle Jump(Transform* transform, Vector3 end, float apex, int count, float duration);

    // Rotation to Euler angles (degrees), world / local, along the shortest way.
    static TweenHandle Rotate(Transform* transform, Vector3 endEuler, float duration);
    static TweenHandle LocalRotate(Transform* transform, Vector3 endEuler, float duration);
    // Adds `degrees` about `axis` (of the world, or of the object's own start
    // rotation with Space::Self) to the start rotation. Whole turns count:
    // 360 is a full turn, not standing still.
    static TweenHandle RotateAdd(Transform* transform, Vector3 axis, float degrees, float duration,
                                 Space space = Space::World);
    // Turns so forward points at `point` (as seen from where the object is at the start).
    static TweenHandle LookAt(Transform* transform, Vector3 point, float duration, Vector3 up = Vector3::Up());

    // Local scale to `end` (a float scales every axis alike).
    static TweenHandle Scale(Transform* transform, Vector3 end, float duration);
    static TweenHandle Scale(Transform* transform, float end, float duration);

    // Any value through a getter (read once at the start) and a setter (every
    // update). Give the tween a target so that it dies with the object it touches.
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                          float duration);
    static TweenHandle ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                 Vector3 end, float duration);
    static TweenHandle ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                               float duration);
    // The playback rate of another tween, to `end` (Linear by default). It takes
    // that tween's target and does nothing once that tween is gone.
    static TweenHandle TimeScale(const TweenHandle& tween, float end, float duration);

    // Calls `fn` after `seconds` of tween time (kill it to cancel).
    static TweenHandle DelayedCall(float seconds, TweenCallback fn);
    // An empty, playing sequence; fill it in the same frame.
    static std::shared_ptr<Sequence> NewSequence();

    // Tweens whose target is `target` (a transform means its game object):
    // Kill stops them without callbacks (with complete: completes them first),
    // Complete ends them with their callbacks. Return how many were affected.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform* target, bool complete = false);
    static int Complete(const Object* target);
    static int Complete(const Transform* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static bool IsTweening(const Transform* target);
    // Tweens playing in the current engine.
    static int ActiveCount();
};

}  // namespace meadow
