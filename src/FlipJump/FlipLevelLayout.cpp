/*
 * Places the rooms of a level side by side along x and converts them into world-space shapes for
 * the solver. Chain builds the row from catalogue data, FromWorld reads it from the rooms standing
 * in the scene, and Geometry accepts the result of either. A layout keeps pointers to room
 * templates, so those templates must stay alive and unmoved while it is used.
 */
#include "FlipJump/FlipLevelLayout.h"

#include "FlipJump/RoomDef.h"
#include "FlipJump/WorldControl.h"
#include "platform/engine/GameObject.h"

namespace meadow {

FlipLevelLayout FlipLevelLayout::ForLevel(const RoomCatalogue& c, const std::vector<RandomLevel>& levels, int played) {
    return played < int(c.handmade.size()) ? ForHandmade(c, played) : ForListLine(c, levels, played);
}

FlipLevelLayout FlipLevelLayout::ForHandmade(const RoomCatalogue& c, int index) {
    return Chain(c, {}, index, true);
}

FlipLevelLayout FlipLevelLayout::ForListLine(const RoomCatalogue& c, const std::vector<RandomLevel>& levels, int line) {
    return Chain(c, levels, line, false);
}

FlipLevelLayout FlipLevelLayout::Chain(const RoomCatalogue& c, const std::vector<RandomLevel>& levels, int played,
                                       bool handmade) {
    FlipLevelLayout out;
    float x = 0;
    // Each room starts where the one before it ended: widths 4, 10 and 6 put the rooms at x 0, 4
    // and 14.
    auto add = [&](const RoomTemplate& t) {
        out.rooms.push_back({&t, x});
        x += t.width;
    };
    // Call it straight after add(t): it takes the x of the last placed room as the origin of t's
    // finish. A room without a finish gets the finish room behind it.
    auto addFinish = [&](const RoomTemplate& t) {
        if (t.finish) {
            out.finish = Vector2{out.rooms.back().x + t.finish->x, t.finish->y};
        } else {
            add(c.finishRoom);
            out.finish = Vector2{out.rooms.back().x + c.finishRoom.finish->x, c.finishRoom.finish->y};
        }
    };
    add(c.emptyRoom);
    if (handmade) {
        // An index below zero becomes the first level and one past the end the last. The catalogue
        // must hold at least one hand-made room.
        size_t index = std::min(size_t(std::max(0, played)), c.handmade.size() - 1);
        const RoomTemplate& t = c.handmade[index];
        add(t);
        addFinish(t);
    } else {
        // Usable indexes are gathered first so that the last usable room is known. With 50 rooms,
        // {3, 99} skips 99 and lets room 3 decide whether a finish room is needed.
        std::vector<int> valid;
        if (played < int(levels.size()))
            for (int i : levels[size_t(played)].roomsIndexes) {
                if (i >= 0 && i < int(c.rooms.size()))
                    valid.push_back(i);
                else
                    ++out.skippedIndexes;
            }
        for (size_t k = 0; k < valid.size(); ++k) {
            add(c.rooms[size_t(valid[k])]);
            if (k + 1 == valid.size()) addFinish(c.rooms[size_t(valid[k])]);
        }
        // A line past the end of the list, or one without a usable index, still becomes a level
        // with a finish.
        if (valid.empty()) {
            add(c.finishRoom);
            out.finish = Vector2{out.rooms.back().x + c.finishRoom.finish->x, c.finishRoom.finish->y};
        }
    }
    add(c.emptyRoom);
    return out;
}

// Rooms without a source template are left out, since Geometry reads every shape from the
// template. If several rooms have a finish, the last one counts.
FlipLevelLayout FlipLevelLayout::FromWorld(const WorldControl& world) {
    FlipLevelLayout out;
    for (RoomDef* r : world.Rooms) {
        if (!r || !r->source) continue;
        out.rooms.push_back({r->source, r->transform()->position().x});
        if (r->finishPos) out.finish = Vector2{r->finishPos->position().x, r->finishPos->position().y};
    }
    return out;
}

FlipGeometry FlipLevelLayout::Geometry() const {
    FlipGeometry g;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomTemplate& t = *rooms[i].room;
        float ox = rooms[i].x;
        // Each box is copied before it is shifted, so the template stays in room coordinates. Just
        // x moves, because rooms are chained along x alone.
        for (SolidBox s : t.Solids()) {
            s.x0 += ox;
            s.x1 += ox;
            g.solids.push_back(s);
        }
        for (const RoomPart& p : t.parts) {
            float x = ox + p.x;
            switch (p.kind) {
                case RoomPart::Kind::Toaster: {
                    float top = PartTop(p);
                    g.toasters.push_back({x - 0.3f, x + 0.3f, top + 0.05f, top + 0.55f});
                    break;
                }
                case RoomPart::Kind::Fan:
                    // The zone reaches to the right of the fan only: a fan at world x 12 with
                    // maxDistance 3 covers 12 to 15.
                    g.fans.push_back({x, {x, x + p.maxDistance, p.y + 0.2f, p.y + 3.0f}, p.maxDistance, p.blowPower});
                    break;
                case RoomPart::Kind::Skateboard: {
                    float top = PartTop(p);
                    // The trigger rests on the deck's top edge and is slightly narrower, 0.8
                    // against 0.9. The travel needs no room offset, as both ends are room
                    // coordinates; it is negative for a ride to the left.
                    g.boards.push_back({{x - 0.45f, x + 0.45f, p.y + 0.05f, top}, {x - 0.4f, x + 0.4f, top, top + 0.5f},
                                        p.toX - p.x, p.duration});
                    break;
                }
                case RoomPart::Kind::Mover:
                    g.movers.push_back({x - p.w * 0.5f, x + p.w * 0.5f, p.minY, p.maxY, p.timeAnim});
                    break;
                default: break;
            }
        }
    }
    // Room 0 is the leading empty room, so the spawn point comes from room 1.
    if (rooms.size() >= 2) g.start = {rooms[1].x + rooms[1].room->spawn.x, rooms[1].room->spawn.y};
    if (finish) {
        g.hasFinish = true;
        // The finish point is the middle of the box's bottom edge: (20, 1) gives x 19.5 to 20.5
        // and y 1 to 2.6.
        g.finish = {finish->x - 0.5f, finish->x + 0.5f, finish->y, finish->y + 1.6f};
    }
    return g;
}

}  // namespace meadow
