#pragma once
// Physics: the game's view of the physics world of the current engine -
// gravity and the layer collision table of the loaded scene, pairs of
// colliders kept apart, and ray casts for picking. Both settings go back to
// their defaults when a new scene is about to be built (its builder may then
// set its own). Every call without an engine logs an error and does nothing.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/physics/RaycastHit.h"

namespace meadow {

class Collider;

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    // World units per second², default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(Vector3 g);

    // Layer pairs that never meet (symmetric; a layer with itself too). All meet by default.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Two colliders that never meet (nor trigger each other) while both exist.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Nearest collider of the layers in layerMask along the ray, within
    // maxDistance world units; triggers count unless hitTriggers is false.
    // Colliders that contain the ray's origin are not hit.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             uint32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);

    // Pushes transform changes made since the last step to the bodies now.
    static void SyncTransforms();
};

}  // namespace meadow
