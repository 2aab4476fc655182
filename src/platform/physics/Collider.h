#pragma once
// Collider: the shape of an object for physics, triggers and ray casts. A
// collider moves with the first Rigidbody on its object or its parents; with
// none it is static, and when its transform is moved anyway (a tween, a drag,
// a direct write) it turns kinematic so it still meets others. A trigger
// reports OnTriggerEnter/Exit instead of pushing. Sizes follow the transform's
// lossy scale. The collider takes part while it is enabled on an active object.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/RaycastHit.h"

namespace meadow {

class PhysicsWorld;
class Rigidbody;
struct PhysicsColliderEntry;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in the world, scale applied.
struct ColliderGeometry {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center;                  // world position of the shape's centre
    Quaternion rotation;             // world rotation
    Vector3 halfExtents;             // box: half its size along its local axes
    float radius = 0;                // sphere and capsule
    float halfHeight = 0;            // capsule: half the distance between the cap centres
    int direction = 1;               // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
public:
    ~Collider() override;

    // Triggers report overlaps and push nothing.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Centre of the shape in the object's local space (scaled with the object).
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 center);

    // The Rigidbody this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const;

    // The shape in the world as the transform places it now.
    virtual ColliderGeometry Geometry() const = 0;
    // Volume in cubic world units (scale applied).
    float Volume() const;
    // Ray against this collider alone (enabled or not); false when it misses,
    // starts inside, or the hit is farther than maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // Size, centre or kind changed: the physics shape is rebuilt before the next step.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;

    bool _isTrigger = false;
    Vector3 _center;
    uint32_t _shapeVersion = 1;
    PhysicsWorld* _world = nullptr;
    PhysicsColliderEntry* _entry = nullptr;
};

}  // namespace meadow
