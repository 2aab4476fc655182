#pragma once
// Collision: the data of a contact between two solid colliders, as handed to
// OnCollisionEnter and OnCollisionExit. It describes the OTHER side: its
// collider, object and body, and the contact points with normals pointing out
// of the other body (towards the one receiving the call). The pointers are
// valid during the call only; keep a Ref to hold on to them.
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    // World position of the contact.
    Vector3 point;
    // Unit normal, pointing out of otherCollider.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Distance between the surfaces, world units (negative: penetration).
    float separation = 0;
};

struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other body relative to this one, world units per second.
    Vector3 relativeVelocity;
    // On enter the points of the step that began the contact; on exit those of
    // the last step the two still touched.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    // The i-th point; an empty point (and an error line) when out of range.
    const ContactPoint& GetContact(int index) const;
};

}  // namespace meadow
