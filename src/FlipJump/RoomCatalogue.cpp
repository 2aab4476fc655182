/*
 * Reads the room catalogue from JSON into RoomTemplates and works out which boxes of a room are
 * solid. RoomCatalogue::Parse drives a Reader, whose methods return false at the first problem and
 * keep one message saying where it lies. Shared loads the resource once and hands out the cached
 * result, while CheckData parses it afresh and returns the message instead of logging it. PartTop
 * and PartSolids hold the furniture's measures, and RoomBuilder takes its colliders from them, so
 * a change there affects both the solids list and the scene.
 */
#include "FlipJump/RoomCatalogue.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/JsonRead.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

using Json = nlohmann::json;

struct KindName {
    RoomPart::Kind kind;
    const char* name;
};
// The names accepted as "kind" in the data, compared exactly, including case. A new kind must be
// entered here or Part refuses it as unknown.
constexpr KindName kKinds[] = {
    {RoomPart::Kind::Table, "table"},         {RoomPart::Kind::Stool, "stool"},
    {RoomPart::Kind::Shelf, "shelf"},         {RoomPart::Kind::Sofa, "sofa"},
    {RoomPart::Kind::Books, "books"},         {RoomPart::Kind::Box, "box"},
    {RoomPart::Kind::Crate, "crate"},         {RoomPart::Kind::Cabinet, "cabinet"},
    {RoomPart::Kind::Fridge, "fridge"},       {RoomPart::Kind::Microwave, "microwave"},
    {RoomPart::Kind::Toaster, "toaster"},     {RoomPart::Kind::Fan, "fan"},
    {RoomPart::Kind::Skateboard, "skateboard"}, {RoomPart::Kind::Mover, "mover"},
    {RoomPart::Kind::Plant, "plant"},         {RoomPart::Kind::Lamp, "lamp"},
    {RoomPart::Kind::Picture, "picture"},     {RoomPart::Kind::Window, "window"},
};

// Serves one parse: the error stays set once written, so a second text needs a new Reader.
class Reader {
public:
    std::string error;
    // Returns false in each case so that callers can write "return Fail(...)". The first message
    // wins, which keeps the most precise place when outer calls fail in turn.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    // A missing optional key counts as success and leaves the field at the default it already has.
    // A key that is present with a wrong type is an error even when optional.
    bool Number(const Json& j, const char* key, float& out, const std::string& where, bool required) {
        auto it = j.find(key);
        if (it == j.end()) return !required || Fail(where, std::string("\"") + key + "\" is missing");
        if (!it->is_number()) return Fail(where, std::string("\"") + key + "\" is not a number");
        out = it->get<float>();
        return true;
    }
    // Exactly two numbers are needed; a list such as [1, 2, 3] is refused rather than cut.
    bool Point(const Json& j, Vector2& out, const std::string& where) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return Fail(where, "a point is a list of two numbers");
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    // An absent list is fine and leaves out as it was. Points are appended one by one, so those
    // before a bad one remain in it after a failure.
    bool Points(const Json& j, const char* key, std::vector<Vector2>& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array()) return Fail(where, std::string("\"") + key + "\" is not a list");
        for (const Json& p : *it) {
            Vector2 v;
            if (!Point(p, v, where + "." + key)) return false;
            out.push_back(v);
        }
        return true;
    }
    bool Part(const Json& j, RoomPart& p, const std::string& where) {
        if (!j.is_object()) return Fail(where, "a part is an object");
        auto k = j.find("kind");
        if (k == j.end() || !k->is_string()) return Fail(where, "\"kind\" is missing");
        bool known = false;
        for (const KindName& kn : kKinds)
            if (*k == kn.name) {
                p.kind = kn.kind;
                known = true;
            }
        if (!known) return Fail(where, "unknown kind \"" + k->get<std::string>() + "\"");
        // Of the numbers only x is required. The chain stops at the first bad one, so one message
        // names one key.
        if (!Number(j, "x", p.x, where, true) || !Number(j, "y", p.y, where, false) ||
            !Number(j, "w", p.w, where, false) || !Number(j, "h", p.h, where, false) ||
            !Number(j, "toX", p.toX, where, false) || !Number(j, "minY", p.minY, where, false) ||
            !Number(j, "maxY", p.maxY, where, false) || !Number(j, "timeAnim", p.timeAnim, where, false) ||
            !Number(j, "timeAnimRndBias", p.timeAnimRndBias, where, false) ||
            !Number(j, "maxDistance", p.maxDistance, where, false) ||
            !Number(j, "blowPower", p.blowPower, where, false) || !Number(j, "duration", p.duration, where, false))
            return false;
        // Checked for each kind, even those with a fixed size. A height of 0 is allowed because
        // RoomBuilder reads it as "default height" for decoration.
        if (p.w <= 0 || p.h < 0) return Fail(where, "\"w\" must be above 0 and \"h\" not below 0");
        if (auto c = j.find("color"); c != j.end()) {
            if (!JsonRead::HexColor(*c, p.color)) return Fail(where, "\"color\" is a text like \"#a0b0c0\"");
            // The flag is separate from the colour because no colour value could stand for "not
            // given"; without it the builder uses the kind's own colour.
            p.hasColor = true;
        }
        // Equal minY and maxY are refused too, so a mover has some way to travel.
        if (p.kind == RoomPart::Kind::Mover && !(p.maxY > p.minY && p.timeAnim > 0))
            return Fail(where, "a mover needs maxY above minY and a timeAnim above 0");
        if (p.kind == RoomPart::Kind::Skateboard && !(p.duration > 0)) return Fail(where, "\"duration\" must be above 0");
        return true;
    }
    bool Room(const Json& j, RoomTemplate& r, const std::string& where0) {
        if (!j.is_object()) return Fail(where0, "a room is an object");
        auto n = j.find("name");
        if (n == j.end() || !n->is_string() || n->get<std::string>().empty())
            return Fail(where0, "\"name\" is missing");
        r.name = n->get<std::string>();
        // From here on messages carry the room's name as well, for example: rooms[3] "loft":
        // "width" must be at least 2.
        std::string where = where0 + " \"" + r.name + "\"";
        float difficulty = 1;
        if (!Number(j, "width", r.width, where, true) || !Number(j, "difficulty", difficulty, where, false))
            return false;
        // Read as a float because Number writes floats, then cut to a whole number: 2.9 becomes 2.
        // A room without the key gets 1.
        r.difficulty = int(difficulty);
        if (r.width < 2) return Fail(where, "\"width\" must be at least 2");
        auto s = j.find("spawn");
        if (s == j.end()) return Fail(where, "\"spawn\" is missing");
        if (!Point(*s, r.spawn, where + ".spawn")) return false;
        if (auto f = j.find("finish"); f != j.end()) {
            Vector2 v;
            if (!Point(*f, v, where + ".finish")) return false;
            r.finish = v;
        }
        if (!Points(j, "savePoints", r.savePoints, where) || !Points(j, "relife", r.relife, where)) return false;
        // The theme and the two flags below are treated more leniently than the numbers: a value
        // of the wrong type is passed over and the default stays.
        if (auto t = j.find("theme"); t != j.end() && t->is_string()) r.theme = t->get<std::string>();
        if (auto b = j.find("canBeSpawnRoom"); b != j.end() && b->is_boolean()) r.canBeSpawnRoom = b->get<bool>();
        if (auto b = j.find("canBeLastRoom"); b != j.end() && b->is_boolean()) r.canBeLastRoom = b->get<bool>();
        auto parts = j.find("parts");
        if (parts != j.end()) {
            if (!parts->is_array()) return Fail(where, "\"parts\" is not a list");
            for (size_t i = 0; i < parts->size(); ++i) {
                RoomPart p;
                if (!Part((*parts)[i], p, where + ".parts[" + std::to_string(i) + "]")) return false;
                r.parts.push_back(p);
            }
        }
        return true;
    }
};

}  // namespace

// The height of a part's upper face in room coordinates. Toaster, fan and skateboard have fixed
// heights and ignore h, so a toaster at y = 1 ends at 1.4. A mover reports its lowest position.
float PartTop(const RoomPart& p) {
    switch (p.kind) {
        case RoomPart::Kind::Toaster: return p.y + 0.4f;
        case RoomPart::Kind::Fan: return p.y + 0.7f;
        case RoomPart::Kind::Skateboard: return p.y + 0.2f;
        case RoomPart::Kind::Mover: return p.minY;
        default: return p.y + p.h;
    }
}

// Appends to out without clearing it, so one list can gather many parts. Boxes are in room
// coordinates and carry the part's index, which leads back to the part. For x = 4, w = 2, y = 0
// and h = 1 a crate gives one box from 3 to 5 and 0 to 1.
void PartSolids(const RoomPart& p, int index, std::vector<SolidBox>& out) {
    float l = p.x - p.w * 0.5f, r = p.x + p.w * 0.5f;
    auto add = [&](float x0, float x1, float y0, float y1) { out.push_back({x0, x1, y0, y1, SolidBox::Role::Solid, index}); };
    switch (p.kind) {
        case RoomPart::Kind::Table:
        case RoomPart::Kind::Stool:
            // The top and the two front legs.
            add(l, r, p.y + p.h - 0.12f, p.y + p.h);
            add(l + 0.06f, l + 0.18f, p.y, p.y + p.h - 0.12f);
            add(r - 0.18f, r - 0.06f, p.y, p.y + p.h - 0.12f);
            break;
        case RoomPart::Kind::Shelf: add(l, r, p.y + p.h - 0.1f, p.y + p.h); break;
        case RoomPart::Kind::Sofa:
            // The seat between two higher arms.
            add(l + 0.3f, r - 0.3f, p.y, p.y + p.h);
            add(l, l + 0.3f, p.y, p.y + p.h + 0.3f);
            add(r - 0.3f, r, p.y, p.y + p.h + 0.3f);
            break;
        case RoomPart::Kind::Books:
        case RoomPart::Kind::Box:
        case RoomPart::Kind::Crate:
        case RoomPart::Kind::Cabinet:
        case RoomPart::Kind::Fridge:
        case RoomPart::Kind::Microwave: add(l, r, p.y, p.y + p.h); break;
        case RoomPart::Kind::Toaster: add(p.x - 0.35f, p.x + 0.35f, p.y, PartTop(p)); break;
        case RoomPart::Kind::Fan: add(p.x - 0.2f, p.x + 0.2f, p.y, PartTop(p)); break;
        case RoomPart::Kind::Skateboard:
        case RoomPart::Kind::Mover: break;  // they move: the solver and the scene place them themselves
        case RoomPart::Kind::Plant:
        case RoomPart::Kind::Lamp:
        case RoomPart::Kind::Picture:
        case RoomPart::Kind::Window: break;  // decoration
    }
}

std::vector<SolidBox> RoomTemplate::Solids() const {
    std::vector<SolidBox> out;
    // The floor comes first and has index -1 because it belongs to no part. RoomBuilder::Build
    // sizes its floor collider separately, with the same upper face at y = 0.
    out.push_back({0, width, -0.5f, 0, SolidBox::Role::Floor, -1});
    for (size_t i = 0; i < parts.size(); ++i) PartSolids(parts[i], int(i), out);
    return out;
}

// Searches rooms before handmade, so with equal names the first of rooms wins. The empty and
// finish rooms are not searched. The pointer leads into the vectors and lasts only while they are
// unchanged; an unknown name gives null.
const RoomTemplate* RoomCatalogue::FindRoom(const std::string& name) const {
    for (const RoomTemplate& r : rooms)
        if (r.name == name) return &r;
    for (const RoomTemplate& r : handmade)
        if (r.name == name) return &r;
    return nullptr;
}

// Fills out as it reads and appends to its lists, so pass a fresh catalogue and discard it when
// the result is false, since it may be half filled.
bool RoomCatalogue::Parse(const std::string& text, RoomCatalogue& out, std::string& error) {
    Json j;
    Reader rd;
    if (!JsonRead::Parse(text, j) || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto room = [&](const char* key, RoomTemplate& r) {
        auto it = j.find(key);
        if (it == j.end()) return rd.Fail(key, "is missing");
        return rd.Room(*it, r, key);
    };
    bool ok = room("empty", out.emptyRoom) && room("finishRoom", out.finishRoom);
    // Room treats the finish as optional, so the one room that must have it is checked here.
    if (ok && !out.finishRoom.finish) ok = rd.Fail("finishRoom", "needs a \"finish\"");
    // Both lists need at least one room; an empty list fails like a missing one.
    auto list = [&](const char* key, std::vector<RoomTemplate>& into) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array() || it->empty()) return rd.Fail(key, "is missing or empty");
        for (size_t i = 0; i < it->size(); ++i) {
            RoomTemplate r;
            if (!rd.Room((*it)[i], r, std::string(key) + "[" + std::to_string(i) + "]")) return false;
            into.push_back(std::move(r));
        }
        return true;
    };
    ok = ok && list("rooms", out.rooms) && list("handmade", out.handmade);
    if (!ok) error = rd.error;
    return ok;
}

const RoomCatalogue* RoomCatalogue::Shared() {
    static std::unique_ptr<RoomCatalogue> shared;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed load is logged once and not tried again. Later calls
        // then return null, which callers have to check for.
        tried = true;
        std::string text, error;
        // Parsed into a separate object that becomes the shared one only after full success, so a
        // half-read catalogue is not handed out.
        auto c = std::make_unique<RoomCatalogue>();
        if (!Resources::LoadText(ResourcePath, text))
            Log::Error(std::string("[RoomCatalogue] ") + ResourcePath + " is missing");
        else if (!Parse(text, *c, error))
            Log::Error(std::string("[RoomCatalogue] ") + ResourcePath + ": " + error);
        else
            shared = std::move(c);
    }
    return shared.get();
}

// Gives at most one problem per run, because Parse stops at the first. It works on a local
// catalogue and leaves the one held by Shared untouched.
std::vector<std::string> RoomCatalogue::CheckData() {
    std::vector<std::string> problems;
    std::string text, error;
    if (!Resources::LoadText(ResourcePath, text)) {
        problems.push_back(std::string(ResourcePath) + ": missing");
        return problems;
    }
    RoomCatalogue c;
    if (!Parse(text, c, error)) problems.push_back(std::string(ResourcePath) + ": " + error);
    return problems;
}

}  // namespace meadow
