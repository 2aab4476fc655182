#pragma once
// SphereCollider: a ball around `center`; the radius scales with the largest
// axis of the object's lossy scale.
#include "platform/physics/Collider.h"

namespace meadow {

class SphereCollider : public Collider {
public:
    // Local units.
    float radius() const { return _radius; }
    void SetRadius(float radius);

    ColliderGeometry Geometry() const override;

private:
    float _radius = 0.5f;
};

}  // namespace meadow
