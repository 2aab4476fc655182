#pragma once
// The props of the flip rooms that act on the bottle (tagged "Player"): the
// toaster that pops its toasts and relaunches the bottle, the desk fan that
// blows it to the right, the skateboard that carries it along, shelves that
// move up and down, the microwave whose light is on while the bottle stands
// on it, and the resetter that puts a movable object back when its room goes.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace meadow {

class BottleControl;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;

// The base of the scripted movers a shelf groups.
class GenericInteractive : public Component {};

class RoomToaster : public Component {
public:
    Rigidbody* firstToast = nullptr;
    Rigidbody* secondToast = nullptr;
    // Seconds from the bottle's entry to the pop.
    float popDelay = 1.0f;

    void OnTriggerEnter(Collider* other) override;
    void OnDisable() override;

private:
    TweenHandle _pop;
};

// On the bottle: a trigger tagged "Toaster" relaunches it like a first jump.
class ToasterKick : public Component {
public:
    BottleControl* bottle = nullptr;
    void OnTriggerEnter(Collider* other) override;
};

class DeskFanBlow : public Component {
public:
    float maxDistance = 2;
    float blowPower = 10;
    ParticleSystem* windBlowParticles = nullptr;
    // The fan itself (the push is measured from its x); this object when not set.
    Transform* fan = nullptr;
    Transform* trackingBottle = nullptr;
    Rigidbody* bodyBottle = nullptr;

    // The push at a distance right of the fan, 0..1 (negative: out of reach).
    static double Power(double bottleX, double fanX, double maxDistance);

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;
    void FixedUpdate() override;

private:
    Ref<GameObject> _tracked;
};

class SkateboardMover : public Component {
public:
    Transform* thisTransform = nullptr;
    Transform* destination = nullptr;
    float duration = 1.5f;
    bool moving = false;
    float startTime = 0;
    Vector3 startPosition, currentPosition;
    TweenHandle tweener;

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnDisable() override;
};

class VerticalMover : public GenericInteractive {
public:
    float minY = 0, maxY = 1;
    float timeAnim = 2, timeAnimRndBias = 0;
    Rigidbody* body = nullptr;
    Vector3 initLocalPos, initGlobalPos;
    float localY = 0;
    TweenHandle mover;

    // The height of a mover `t` seconds after it started, with a period of `period` seconds each way.
    static float LocalYAt(double t, float minY, float maxY, float period);

    void OnEnable() override;
    void OnDisable() override;
    int tweensStarted() const { return _started; }

private:
    void Place();
    int _started = 0;
};

class RoomMicrowave : public Component {
public:
    MeshRenderer* microwaveMesh = nullptr;
    std::shared_ptr<Material> microwaveOffMat, microwaveOnMat;

    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnDisable() override;
};

class RoomObjectResetter : public Component {
public:
    bool resetPosition = true, resetRotation = true, resetRigidbody = true;
    Rigidbody* thisRigidbody = nullptr;
    Vector3 initialPosition;
    Quaternion initialRotation;

    void Awake() override;
    void OnDisable() override;
};

class ShelfObject : public Component {
public:
    enum class Mode { Static = 0, HorizontalMove = 1, VerticalMove = 2, BreakRight = 3 };
    Mode mode = Mode::Static;
    std::vector<GenericInteractive*> movers;
};

}  // namespace meadow
