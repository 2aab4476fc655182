/*
 * Holds the settings, velocities and accumulated pushes of one body as plain values, without
 * calling the solver here. Setters check their input, store it and raise a flag, a version number
 * or the shared input counter, which tells the physics world that a step has something new to
 * read. Forces and torques build up in members, while velocity changes take effect on the stored
 * velocity at once. The body enters the world when enabled and leaves it when disabled, destroyed
 * or deleted.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace meadow {
namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Leaving goes through _world, not PhysicsWorld::Current(), so teardown cannot create a world or
// address another engine's. Without it the world would keep a dangling pointer.
Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveRigidbody(this);
}

// The counter is static, so one bump covers all bodies and colliders. Setters call this before
// checking their input, so a refused value still counts as a change.
void Rigidbody::Touched() { PhysicsWorld::NoteInputChange(); }

void Rigidbody::SetMass(float mass) {
    Touched();
    // Written as !(mass >= ...) so that NaN fails too. A mass of 1e-9 is raised to 1e-7, while 0,
    // negative, NaN or infinite values keep the current mass and so end at the equality test
    // without a new version.
    if (!(mass >= 1e-7f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody::SetMass: mass must be finite and at least 1e-7 kg on " + name());
        mass = std::isfinite(mass) && mass > 0 ? 1e-7f : _mass;
    }
    if (_mass == mass) return;
    _mass = mass;
    ++_massVersion;
}

void Rigidbody::SetDrag(float drag) {
    Touched();
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negative drag.
    _drag = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    Touched();
    _angularDrag = std::max(0.0f, drag);
}

void Rigidbody::SetUseGravity(bool use) {
    Touched();
    _useGravity = use;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    Touched();
    _maxAngularVelocity = radiansPerSecond;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    Changed();
}

void Rigidbody::SetVelocity(Vector3 v) {
    Touched();
    if (!Finite(v)) {
        Log::Error("Rigidbody::SetVelocity: not a finite velocity on " + name());
        return;
    }
    // Factors are 0 on frozen axes and 1 on free ones, so a frozen axis never takes up speed here,
    // and scaling an already scaled vector again changes nothing.
    _velocity = Vector3::Scale(v, LinearFactor());
    _velocityDirty = true;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    Touched();
    if (!Finite(w)) {
        Log::Error("Rigidbody::SetAngularVelocity: not a finite velocity on " + name());
        return;
    }
    _angularVelocity = Vector3::Scale(w, AngularFactor());
    _velocityDirty = true;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    Touched();
    _constraints = constraints;
    // Speed on a newly frozen axis is dropped for good: (3, 4, 0) with Y frozen becomes (3, 0, 0),
    // and unfreezing Y later does not bring the 4 back.
    _velocity = Vector3::Scale(_velocity, LinearFactor());
    _angularVelocity = Vector3::Scale(_angularVelocity, AngularFactor());
    _velocityDirty = true;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position freezes survive, but the rotation bits are cleared first, so passing false also
    // lifts a freeze set on a single rotation axis.
    uint32_t c = uint32_t(_constraints) & ~uint32_t(RigidbodyConstraints::FreezeRotation);
    if (freeze) c |= uint32_t(RigidbodyConstraints::FreezeRotation);
    SetConstraints(RigidbodyConstraints(c));
}

Vector3 Rigidbody::LinearFactor() const {
    return {HasFlag(_constraints, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasFlag(_constraints, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasFlag(_constraints, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vector3 Rigidbody::AngularFactor() const {
    return {HasFlag(_constraints, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasFlag(_constraints, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(_constraints, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

void Rigidbody::SetCenterOfMass(Vector3 localPoint) {
    // The flag is tested too, so that a first explicit point equal to the stored one still marks
    // the centre as custom.
    if (_customCenterOfMass && _centerOfMass == localPoint) return;
    _customCenterOfMass = true;
    _centerOfMass = localPoint;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    if (!_customCenterOfMass) return;
    _customCenterOfMass = false;
    Changed();
}

Vector3 Rigidbody::worldCenterOfMass() const { return transform()->TransformPoint(_centerOfMass); }

void Rigidbody::SetInertiaTensor(Vector3 inertia) {
    Touched();
    if (!Finite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0) {
        Log::Error("Rigidbody::SetInertiaTensor: needs finite values of at least 0 on " + name());
        return;
    }
    _customInertia = true;
    _inertiaTensor = inertia;
    ++_massVersion;
}

void Rigidbody::SetInertiaTensorRotation(Quaternion rotation) {
    rotation = rotation.Normalized();
    if (_inertiaTensorRotation == rotation) return;
    _inertiaTensorRotation = rotation;
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    Touched();
    _customInertia = false;
    ++_massVersion;
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::SetPosition(Vector3 p) {
    Touched();
    transform()->SetPosition(p);
    // A teleport cancels a pending MovePosition, which would otherwise still be waiting with its
    // older target. A pending MoveRotation is left alone.
    _hasMovePosition = false;
}

void Rigidbody::SetRotation(Quaternion q) {
    Touched();
    transform()->SetRotation(q);
    _hasMoveRotation = false;
}

void Rigidbody::MovePosition(Vector3 p) {
    Touched();
    if (!Finite(p)) {
        Log::Error("Rigidbody::MovePosition: not a finite position on " + name());
        return;
    }
    _hasMovePosition = true;
    _movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    Touched();
    _hasMoveRotation = true;
    _moveRotation = q.Normalized();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    Touched();
    if (!Finite(force)) {
        Log::Error("Rigidbody::AddForce: not a finite force on " + name());
        return;
    }
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _force += force; break;
        // Uses the mass at the time of the call: 3 at mass 2 adds a force of 6, and a later
        // SetMass does not rescale it.
        case ForceMode::Acceleration: _force += force * _mass; break;
        // Changes velocity now instead of waiting for the step: an impulse of 10 at mass 2 adds 5.
        case ForceMode::Impulse: SetVelocity(_velocity + Vector3::Scale(force / _mass, LinearFactor())); break;
        case ForceMode::VelocityChange: SetVelocity(_velocity + Vector3::Scale(force, LinearFactor())); break;
    }
    // The latest call wins: a push cancels a Sleep not yet carried out, and a body already asleep
    // is asked to wake.
    if (_sleepRequest == SleepRequest::Sleep) _sleepRequest = SleepRequest::None;
    if (_sleeping) _sleepRequest = SleepRequest::Wake;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    Touched();
    if (!Finite(torque)) {
        Log::Error("Rigidbody::AddTorque: not a finite torque on " + name());
        return;
    }
    if (_isKinematic) return;
    switch (mode) {
        case ForceMode::Force: _torque += torque; break;
        // Acceleration and impulse stay in separate sums because turning them into torque or spin
        // takes the inertia, which is not worked out here.
        case ForceMode::Acceleration: _angularAcceleration += torque; break;
        case ForceMode::Impulse: _angularImpulse += torque; break;
        case ForceMode::VelocityChange:
            SetAngularVelocity(_angularVelocity + Vector3::Scale(torque, AngularFactor()));
            break;
    }
    if (_sleepRequest == SleepRequest::Sleep) _sleepRequest = SleepRequest::None;
    if (_sleeping) _sleepRequest = SleepRequest::Wake;
}

// Turned to world space with the rotation at the time of the call; turning the body afterwards
// does not redirect the push.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(transform()->rotation() * force, mode); }
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform()->rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    Vector3 arm = worldPoint - worldCenterOfMass();
    // An arm of (1, 0, 0) and a force of (0, 10, 0) give a torque of (0, 0, 10); a force through
    // the centre of mass gives none.
    AddTorque(Vector3::Cross(arm, force), mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return _velocity + Vector3::Cross(_angularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    Touched();
    _sleepRequest = SleepRequest::Sleep;
    _velocity = {};
    _angularVelocity = {};
    _velocityDirty = true;
}

void Rigidbody::WakeUp() {
    Touched();
    _sleepRequest = SleepRequest::Wake;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveRigidbody(this);
}

void Rigidbody::OnDestroy() {
    if (_world) _world->RemoveRigidbody(this);
}

}  // namespace meadow
