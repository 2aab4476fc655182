/*
 * Turns a capsule's local radius, height and axis into world geometry; the setters report a change
 * only when the value differs.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace meadow {

void CapsuleCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (_height == height) return;
    _height = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // A bad axis keeps the old one, since Geometry indexes the scale with it.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider::SetDirection: axis " + std::to_string(direction) + " is not 0, 1 or 2 on " +
                   name());
        return;
    }
    if (_direction == direction) return;
    _direction = direction;
    MarkShapeChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    Vector3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    float across = _direction == 0 ? std::max(a.y, a.z) : (_direction == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
    ColliderGeometry g;
    g.shape = ColliderShape::Capsule;
    g.center = t->TransformPoint(center());
    g.rotation = t->rotation();
    g.direction = _direction;
    g.radius = std::fabs(_radius) * across;
    // Keeps halfHeight from going negative: radius 0.5 and height 2 along y at scale (3, 1, 1)
    // give radius 1.5, length 3 and halfHeight 0, a sphere.
    float length = std::max(std::fabs(_height) * a[_direction], 2 * g.radius);
    g.halfHeight = length * 0.5f - g.radius;
    return g;
}

}  // namespace meadow
