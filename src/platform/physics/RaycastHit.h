#pragma once
// RaycastHit: what a ray cast found. The pointers are valid for the frame of
// the query; keep a Ref to the collider or object to hold on to it longer.
#include "platform/engine/Math.h"

namespace meadow {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    // The body the collider moves with, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // World point and the surface normal there, pointing out of the collider.
    Vector3 point;
    Vector3 normal;
    // World units from the ray's origin.
    float distance = 0;
};

}  // namespace meadow
