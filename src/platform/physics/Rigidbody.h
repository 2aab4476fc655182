#pragma once
// Rigidbody: puts its object under physics. The colliders on the object and
// on its children (those without a Rigidbody of their own) move as one body.
// Dynamic bodies fall and are pushed; kinematic ones move only where the game
// puts them (MovePosition/MoveRotation carry velocity into contacts, transform
// writes teleport) yet still report contacts and triggers. The body and the
// transform are kept in step both ways at every fixed step.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class PhysicsWorld;
struct PhysicsBodyEntry;

// How AddForce and AddTorque read their argument.
enum class ForceMode : uint8_t {
    Force,           // newtons, over the step, mass counts
    Acceleration,    // units/s², over the step, mass ignored
    Impulse,         // newton seconds, at once, mass counts
    VelocityChange,  // units/s, at once, mass ignored
};

// Axes held still by the solver (world axes), combinable with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Kilograms (at least 1e-7).
    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear and angular drag, 1/s: velocity shrinks by 1 / (1 + drag · dt) per step.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);

    // World units per second; radians per second.
    Vector3 velocity() const { return _velocity; }
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(Vector3 w);
    // Cap on the spin, radians per second (default 7). A negative value caps at
    // its magnitude.
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const { return HasFlag(_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // Centre of mass in the object's local space; by default the volume-weighted
    // centre of the solid colliders. Setting it fixes it until ResetCenterOfMass.
    Vector3 centerOfMass() const { return _centerOfMass; }
    void SetCenterOfMass(Vector3 localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Diagonal inertia (kg·m²) in the frame of inertiaTensorRotation; computed
    // from the colliders until set. ResetInertiaTensor goes back to computed.
    Vector3 inertiaTensor() const { return _inertiaTensor; }
    void SetInertiaTensor(Vector3 inertia);
    Quaternion inertiaTensorRotation() const { return _inertiaTensorRotation; }
    void SetInertiaTensorRotation(Quaternion rotation);
    void ResetInertiaTensor();

    // Pose of the body (the object's transform, world space). Setting teleports.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Moves to the pose at the next step: a kinematic body sweeps there and
    // pushes what it meets; a dynamic one is placed there, keeping its velocity.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // World-space force / torque at the centre of mass.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Force in the object's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it makes about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // A body at rest for a while sleeps (skips simulation) until something
    // touches, moves or pushes it.
    bool IsSleeping() const { return _sleeping; }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    // Any setting the next step reads changed; Changed() also rebuilds the body.
    void Touched();
    void Changed() {
        ++_configVersion;
        Touched();
    }
    Vector3 LinearFactor() const;
    Vector3 AngularFactor() const;

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    float _maxAngularVelocity = 7;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _velocity;
    Vector3 _angularVelocity;
    bool _velocityDirty = false;

    bool _customCenterOfMass = false;
    Vector3 _centerOfMass;
    bool _customInertia = false;
    Vector3 _inertiaTensor = Vector3::One();
    Quaternion _inertiaTensorRotation;

    // Accumulated until the next step (world space).
    Vector3 _force;
    Vector3 _torque;
    Vector3 _angularAcceleration;
    Vector3 _angularImpulse;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition;
    Quaternion _moveRotation;
    enum class SleepRequest : uint8_t { None, Sleep, Wake };
    SleepRequest _sleepRequest = SleepRequest::None;
    bool _sleeping = false;

    // Bumped by changes that rebuild the body (kind, centre of mass) and by
    // those that only change its mass properties or settings.
    uint32_t _configVersion = 1;
    uint32_t _massVersion = 1;
    PhysicsWorld* _world = nullptr;
    PhysicsBodyEntry* _entry = nullptr;
};

}  // namespace meadow
