#pragma once
// BoxCollider: an oriented box around `center`, `size` in local units.
#include "platform/physics/Collider.h"

namespace meadow {

class BoxCollider : public Collider {
public:
    // Edge lengths in the object's local space (scaled with the object).
    Vector3 size() const { return _size; }
    void SetSize(Vector3 size);

    ColliderGeometry Geometry() const override;

private:
    Vector3 _size = Vector3::One();
};

}  // namespace meadow
