#pragma once
// RoomBuilder: makes a room of the flip from its template - the floor (named
// "Floor", the surface that ends an attempt), the wall behind with its
// decoration, the furniture from primitives with a box collider per solid
// part, the props with their components, and the anchors of RoomDef. Rooms
// are built at the origin; WorldControl places them.
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;
class RoomDef;
struct RoomTemplate;

class RoomBuilder {
public:
    // Physics layers of the flip scene (named when the scene is built).
    static constexpr int GroundLayer = 28;
    static constexpr int BottleLayer = 29;
    static constexpr int ToastLayer = 30;
    static constexpr int IgnoreCollisionLayer = 31;
    // Names the layers and sets which meet.
    static void SetupLayers();

    // Depth of the furniture's colliders (the bottle moves in the plane z = 0).
    static constexpr float Depth = 1.2f;

    static RoomDef* Build(const RoomTemplate& room);
    // The finish: a trigger with a flag, an arch and confetti.
    static GameObject* BuildFinish();
    // The title sign near the start.
    static GameObject* BuildTitle(const std::string& text);
};

}  // namespace meadow
