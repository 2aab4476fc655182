/*
 * Forwards static calls to the PhysicsWorld of the current engine, fetched anew each time, so no
 * state is held here. Without an engine PhysicsWorld::Current logs the error and returns null, and
 * the call falls back to a neutral result: nothing done, false, no hit or the default gravity.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace meadow {

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreCollision(a, b);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return std::nullopt;
    // The last argument, false, asks for the nearest hit only, so the list has one entry at most.
    std::vector<RaycastHit> hits = w->Raycast(ray, maxDistance, layerMask, hitTriggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, bool hitTriggers) {
    // Uses the overload above; hit is written only on success, so on a miss the caller's value
    // stands.
    std::optional<RaycastHit> found = Raycast(ray, maxDistance, layerMask, hitTriggers);
    if (!found) return false;
    hit = *found;
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Raycast(ray, maxDistance, layerMask, hitTriggers, true) : std::vector<RaycastHit>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace meadow
