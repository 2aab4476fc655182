/*
 * Casts rays against boxes, spheres and capsules, and ties a collider's place in the physics world
 * to its life cycle. Raycast turns the ray into the shape's own frame, lets the solver for that
 * shape find the nearest entry, and turns the result back into world space. Setters that change
 * something go through MarkShapeChanged, which raises the shape version and notifies PhysicsWorld.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {
namespace {

// Guards the divisions below: RayBox compares it with one direction component, RayCapsule with the
// squared length of the direction across the axis.
constexpr float Parallel = 1e-8f;

// Nearest entry of a ray (unit direction, shape-local frame) into a sphere;
// the ray starts outside it. Negative when it misses.
float RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    // With a unit direction the distance solves t*t + 2*b*t + cc = 0, and the smaller root is the
    // entry. From (0, 0, -5) along +z at radius 1: b = -5, cc = 24, disc = 1, t = 4.
    float disc = b * b - cc;
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    return t;
}

struct LocalHit {
    // Negative means no hit.
    float t = -1;
    Vector3 normal;
};

// Clips the ray against three pairs of planes; it hits when the last entry comes no later than the
// first exit. With half extents of 1, a ray from (-3, 0, 0) along +x enters at 2 and leaves at 4,
// with normal (-1, 0, 0).
LocalHit RayBox(Vector3 o, Vector3 d, Vector3 h) {
    float tNear = -INFINITY, tFar = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < Parallel) {
            // A ray parallel to a pair of faces can only hit if it starts between them.
            if (o[i] < -h[i] || o[i] > h[i]) return {};
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float s = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return {};
    }
    if (axis < 0 || tNear < 0) return {};  // inside, or the box is behind
    LocalHit hit;
    hit.t = tNear;
    hit.normal[axis] = sign;
    return hit;
}

// Keeps the nearest hit of the side and both cap spheres. The spheres are tested whole: their
// inner halves lie within the capsule, so a ray from outside meets the real surface first.
LocalHit RayCapsule(Vector3 o, Vector3 d, int direction, float r, float halfHeight) {
    Vector3 axis;
    axis[direction] = 1;
    LocalHit best;
    auto take = [&](float t, Vector3 n) {
        if (t >= 0 && (best.t < 0 || t < best.t)) {
            best.t = t;
            best.normal = n;
        }
    };
    // The side of the cylinder between the cap centres.
    Vector3 op = o - axis * Vector3::Dot(o, axis);
    // Dropping the part along the axis leaves a circle test across it. A ray along the axis makes
    // a nearly 0 and can only meet a cap.
    Vector3 dp = d - axis * Vector3::Dot(d, axis);
    float a = Vector3::Dot(dp, dp);
    if (a > Parallel) {
        float b = Vector3::Dot(op, dp);
        float c = Vector3::Dot(op, op) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            Vector3 p = o + d * t;
            float along = Vector3::Dot(p, axis);
            if (std::fabs(along) <= halfHeight) take(t, (p - axis * along).Normalized());
        }
    }
    // The two caps.
    for (float s : {-1.0f, 1.0f}) {
        Vector3 c = axis * (s * halfHeight);
        float t = RaySphere(o, d, c, r);
        if (t >= 0) take(t, (o + d * t - c).Normalized());
    }
    return best;
}

// The comparisons are strict, so a point exactly on the surface is outside.
bool Inside(const ColliderGeometry& g, Vector3 local) {
    switch (g.shape) {
        case ColliderShape::Box:
            return std::fabs(local.x) < g.halfExtents.x && std::fabs(local.y) < g.halfExtents.y &&
                   std::fabs(local.z) < g.halfExtents.z;
        case ColliderShape::Sphere: return local.SqrMagnitude() < g.radius * g.radius;
        case ColliderShape::Capsule: {
            float along = Mathf::Clamp(local[g.direction], -g.halfHeight, g.halfHeight);
            Vector3 onAxis;
            onAxis[g.direction] = along;
            return (local - onAxis).SqrMagnitude() < g.radius * g.radius;
        }
    }
    return false;
}

}  // namespace

Collider::~Collider() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::MarkShapeChanged() {
    ++_shapeVersion;
    PhysicsWorld::NoteInputChange();
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    MarkShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
    if (_center == center) return;
    _center = center;
    MarkShapeChanged();
}

// Starts at the collider's own object and climbs; a disabled or inactive body is passed over in
// favour of one further up.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

float Collider::Volume() const {
    ColliderGeometry g = Geometry();
    switch (g.shape) {
        case ColliderShape::Box: return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case ColliderShape::Sphere: return 4.0f / 3.0f * Mathf::PI * g.radius * g.radius * g.radius;
        case ColliderShape::Capsule:
            return Mathf::PI * g.radius * g.radius * (2 * g.halfHeight) +
                   4.0f / 3.0f * Mathf::PI * g.radius * g.radius * g.radius;
    }
    return 0;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 dir = ray.direction.Normalized();
    // Written as a negation so that a NaN distance is rejected as well.
    if (dir.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
    ColliderGeometry g = Geometry();
    Quaternion inv = g.rotation.Inverse();
    Vector3 o = inv * (ray.origin - g.center);
    // A rotation keeps lengths and the scale is already in the geometry, so the local t is also
    // the world distance.
    Vector3 d = inv * dir;
    if (Inside(g, o)) return false;
    LocalHit local;
    switch (g.shape) {
        case ColliderShape::Box: local = RayBox(o, d, g.halfExtents); break;
        case ColliderShape::Sphere: {
            float t = RaySphere(o, d, Vector3::Zero(), g.radius);
            if (t >= 0) local = {t, (o + d * t).Normalized()};
            break;
        }
        case ColliderShape::Capsule: local = RayCapsule(o, d, g.direction, g.radius, g.halfHeight); break;
    }
    if (local.t < 0 || local.t > maxDistance) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.gameObject = gameObject();
    hit.transform = transform();
    hit.rigidbody = attachedRigidbody();
    hit.distance = local.t;
    hit.point = ray.origin + dir * local.t;
    hit.normal = (g.rotation * local.normal).Normalized();
    return true;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (_world) _world->RemoveCollider(this);
}

}  // namespace meadow
