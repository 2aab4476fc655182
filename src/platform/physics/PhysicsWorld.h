#pragma once
// PhysicsWorld: the engine system that runs the simulation (Bullet inside) for
// one Engine. It is made on first use and dies with its engine. Each fixed
// step it pushes transform changes to the bodies, steps, writes moved bodies
// back to their transforms, then compares the contacts with those of the step
// before and calls OnCollisionEnter/Exit and OnTriggerEnter/Exit - once per
// begin and end, in a fixed order, never from inside the solver. A collider
// that is disabled, deactivated or destroyed leaves its contacts without exit
// calls (neither side hears of it).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/physics/RaycastHit.h"

namespace meadow {

class Collider;
class Rigidbody;
class Scene;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of Engine::Current(), made on first use; null (with an error
    // line) when no engine exists.
    static PhysicsWorld* Current();
    // The world of Engine::Current() if it was made, else null; never makes one.
    static PhysicsWorld* Find();

    int order() const override { return -100; }
    void OnFixedStep(float fixedDeltaTime) override { Step(fixedDeltaTime); }
    void OnSceneUnloading(Scene& scene) override { ResetSceneSettings(); }

    // One step of `seconds` of simulation followed by the contact calls.
    void Step(float seconds);
    // Pushes transform changes to the bodies without stepping.
    void SyncTransforms();

    // Settings of the loaded scene.
    Vector3 gravity() const;
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Gravity back to (0, -9.81, 0), every layer pair meeting.
    void ResetSceneSettings();
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    // Hits of the colliders of the masked layers, nearest first; `all` false
    // keeps only the nearest.
    std::vector<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers,
                                    bool all);

    // Registered colliders and rigid bodies, and pairs touching now (tests, benchmarks).
    int colliderCount() const;
    int rigidbodyCount() const;
    int contactCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Bumped by every Collider and Rigidbody setting a step reads (shapes, kinds,
    // masses, velocities, pushes, moves, sleep requests).
    static void NoteInputChange() { ++s_inputChanges; }
    static inline uint64_t s_inputChanges = 1;

    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void AddRigidbody(Rigidbody* body);
    void RemoveRigidbody(Rigidbody* body);

    std::unique_ptr<Impl> _impl;
};

}  // namespace meadow
