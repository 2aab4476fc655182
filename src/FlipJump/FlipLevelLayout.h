#pragma once
// FlipLevelLayout: where the rooms of a level stand, worked out from the
// catalogue and the level list the way WorldControl chains them (an empty
// room, the level's rooms, a finish room when the last one has no finish, a
// closing empty room), and the level's geometry as the solver sees it: the
// solid boxes, the toaster slots, the fans' reach, the skateboards, the moving
// shelves and the finish, in world units.
#include <vector>

#include "FlipJump/RandomLevelsData.h"
#include "FlipJump/RoomCatalogue.h"

namespace meadow {

class WorldControl;

struct FlipBox {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct FlipGeometry {
    std::vector<SolidBox> solids;  // static boxes, the floor included (Role::Floor)
    std::vector<FlipBox> toasters;  // the slots that relaunch the bottle
    struct Fan {
        float x = 0;
        FlipBox zone;
        float maxDistance = 2, blowPower = 10;
    };
    std::vector<Fan> fans;
    struct Board {
        FlipBox deck;     // the board's solid at the start
        FlipBox trigger;  // the ride trigger at the start
        float travel = 0;  // x distance to the destination
        float duration = 1;
    };
    std::vector<Board> boards;
    struct Mover {
        float x0 = 0, x1 = 0;
        float minY = 0, maxY = 1, period = 2;
    };
    std::vector<Mover> movers;
    FlipBox finish;
    bool hasFinish = false;
    Vector2 start;  // the spawn point (where the bottle's feet stand)
};

struct FlipLevelLayout {
    struct Placed {
        const RoomTemplate* room = nullptr;
        float x = 0;  // world x of the room's left joint
    };
    std::vector<Placed> rooms;
    std::optional<Vector2> finish;  // world position of the finish object
    int skippedIndexes = 0;

    // The layout of a level number (already mapped to the list, see WorldControl::PlayedLevelFor).
    static FlipLevelLayout ForLevel(const RoomCatalogue& catalogue, const std::vector<RandomLevel>& levels, int playedLevel);
    // A line of the level list as a random level, and a hand-made level.
    static FlipLevelLayout ForListLine(const RoomCatalogue& catalogue, const std::vector<RandomLevel>& levels, int line);
    static FlipLevelLayout ForHandmade(const RoomCatalogue& catalogue, int index);
    // The layout of the level built in the scene.
    static FlipLevelLayout FromWorld(const WorldControl& world);

    FlipGeometry Geometry() const;

private:
    static FlipLevelLayout Chain(const RoomCatalogue& c, const std::vector<RandomLevel>& levels, int played, bool handmade);
};

}  // namespace meadow
