#pragma once
// CapsuleCollider: a cylinder with half-sphere caps along one local axis.
// `height` is the whole length including the caps (never less than two
// radii); the radius scales with the larger of the two other axes' scale.
#include "platform/physics/Collider.h"

namespace meadow {

class CapsuleCollider : public Collider {
public:
    // Local units.
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    // Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return _direction; }
    void SetDirection(int direction);

    ColliderGeometry Geometry() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace meadow
