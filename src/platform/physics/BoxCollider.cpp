/*
 * Turns a box's local size and its transform into world geometry, and reports a changed size to
 * the physics side.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace meadow {

void BoxCollider::SetSize(Vector3 size) {
    if (_size == size) return;
    _size = size;
    MarkShapeChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
    const Transform* t = transform();
    Vector3 s = t->lossyScale();
    ColliderGeometry g;
    g.shape = ColliderShape::Box;
    g.center = t->TransformPoint(center());
    g.rotation = t->rotation();
    // A mirrored scale must not give negative extents: size 2 at scale -3 gives 3.
    g.halfExtents = {std::fabs(_size.x * s.x) * 0.5f, std::fabs(_size.y * s.y) * 0.5f,
                     std::fabs(_size.z * s.z) * 0.5f};
    return g;
}

}  // namespace meadow
