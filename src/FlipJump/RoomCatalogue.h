#pragma once
// RoomCatalogue: the rooms of the bottle flip as data (data/flip/rooms.json):
// the empty room that opens and closes every level, the finish room, the
// hand-made levels (one room each) and the random catalogue the level list
// indexes. A room is a strip of floor with furniture and props standing on
// it; coordinates are room-local, x from the room's left joint to the right,
// y up from the top of the floor, in world units. The same expansion into
// solid boxes feeds the scene's colliders and the level solver.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace meadow {

// One piece of furniture or a prop of a room.
struct RoomPart {
    enum class Kind : uint8_t {
        Table, Stool, Shelf, Sofa, Books, Box, Crate, Cabinet, Fridge, Microwave,
        Toaster, Fan, Skateboard, Mover, Plant, Lamp, Picture, Window,
    };
    Kind kind = Kind::Box;
    float x = 0;  // centre
    float y = 0;  // where it stands (0: on the floor)
    float w = 1;  // width along x
    float h = 1;  // height (of the top above y, or the surface height for tables and shelves)
    Color color = Color::White();
    bool hasColor = false;
    // Props: the skateboard's destination x, the mover's range and period, the fan's reach and power.
    float toX = 0;
    float minY = 0, maxY = 0, timeAnim = 2, timeAnimRndBias = 0;
    float maxDistance = 2, blowPower = 10;
    float duration = 1.5f;
};

// A box the bottle can meet, room-local (or, after placing, world) coordinates.
struct SolidBox {
    enum class Role : uint8_t { Solid, Floor };
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Role role = Role::Solid;
    int part = -1;  // index of the part it comes from (-1: the room itself)
};

struct RoomTemplate {
    std::string name;
    float width = 10;
    int difficulty = 1;  // 1 easy .. 5 hard
    std::string theme = "living";
    Vector2 spawn;                 // where the bottle stands when the level starts here
    std::optional<Vector2> finish;  // where the finish goes when this room ends the level
    std::vector<Vector2> savePoints;
    std::vector<Vector2> relife;    // revive positions
    bool canBeSpawnRoom = true;
    bool canBeLastRoom = true;
    std::vector<RoomPart> parts;

    // The solid boxes of the room (floor first), room-local.
    std::vector<SolidBox> Solids() const;
};

class RoomCatalogue {
public:
    static constexpr const char* ResourcePath = "flip/rooms.json";

    // Loads the shipped catalogue once (later calls return the same one); null with
    // a log line naming the field when the file is missing or malformed.
    static const RoomCatalogue* Shared();
    // Reads a catalogue from text; false with `error` naming the room and field.
    static bool Parse(const std::string& text, RoomCatalogue& out, std::string& error);
    // Problems of the shipped file, for the data check (empty when all is well).
    static std::vector<std::string> CheckData();

    RoomTemplate emptyRoom;
    RoomTemplate finishRoom;
    std::vector<RoomTemplate> handmade;  // level N (N < count) is handmade[N]
    std::vector<RoomTemplate> rooms;     // the random catalogue

    const RoomTemplate* FindRoom(const std::string& name) const;
};

// The solid boxes of a part, room-local.
void PartSolids(const RoomPart& part, int index, std::vector<SolidBox>& out);
// Height of the landing top of a toaster, fan, skateboard or mover part (its body), room-local.
float PartTop(const RoomPart& part);

}  // namespace meadow
