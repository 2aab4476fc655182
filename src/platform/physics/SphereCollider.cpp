/*
 * Reports a changed radius to the base collider and builds the world-space sphere from the
 * object's transform.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace meadow {

void SphereCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    MarkShapeChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    ColliderGeometry g;
    g.shape = ColliderShape::Sphere;
    g.center = t->TransformPoint(center());
    g.rotation = t->rotation();
    // Uneven scale still gives a sphere: radius 0.5 under scale (1, -3, 2) becomes 1.5.
    g.radius = std::fabs(_radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return g;
}

}  // namespace meadow
