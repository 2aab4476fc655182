/*
 * Turns the layout's JSON text into a MergeLayout and holds the one in use. Parse walks the
 * sections with a Reader, which appends each problem to a list and carries on, so one pass can
 * report many mistakes. Check and CheckText return that list and leave the layout in use alone,
 * while Load installs the result only when the list is empty. Get loads on first use and falls
 * back to a built-in grid if that fails. All of them share the single pointer behind Loaded, so a
 * successful Load or a Reset ends the life of references that Get gave out earlier.
 */
#include "merge/MergeLayout.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

using json = nlohmann::json;

// The reading methods report a problem themselves and return false or null, so callers only skip
// the value and need not add a message. The `where` argument is the path shown to the designer,
// such as "hud.coins.at".
struct Reader {
    std::vector<std::string>& problems;

    void Add(const std::string& where, const std::string& what) {
        problems.push_back(std::string(MergeLayout::File) + ": " + where + ": " + what);
    }
    // Returns a pointer into the parsed document, valid only while the root value lives. At the
    // root `where` is empty, and the path is then the bare key without a leading dot.
    const json* Member(const json& parent, const std::string& where, const char* key) {
        if (!parent.is_object() || !parent.contains(key)) {
            Add(where.empty() ? key : where + "." + key, "missing");
            return nullptr;
        }
        return &parent[key];
    }
    // Both bounds are inclusive. On failure `out` is left untouched, so a field of the layout
    // keeps its default.
    bool Number(const json& j, const std::string& where, float& out, float min = -1000, float max = 1000) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) {
            Add(where, "not a number");
            return false;
        }
        double v = j.get<double>();
        if (v < min || v > max) {
            Add(where, "out of range " + std::to_string(int(min)) + ".." + std::to_string(int(max)));
            return false;
        }
        out = float(v);
        return true;
    }
    bool Numbers(const json& j, const std::string& where, float* out, size_t n, float min = -1000, float max = 1000) {
        if (!j.is_array() || j.size() != n) {
            Add(where, "needs " + std::to_string(n) + " numbers");
            return false;
        }
        bool ok = true;
        // The `&=` calls Number for each element even after a failure, so [“a”, “b”] gives two
        // problems. The array may then be partly filled, and callers read it only when the result
        // is true.
        for (size_t i = 0; i < n; ++i) ok &= Number(j[i], where + "[" + std::to_string(i) + "]", out[i], min, max);
        return ok;
    }
    // [x, z] on the ground.
    bool Ground(const json& j, const std::string& where, Vector3& out) {
        float v[2];
        if (!Numbers(j, where, v, 2)) return false;
        // The second number of the pair becomes z: [2, 5] is read as (2, 0, 5).
        out = {v[0], 0, v[1]};
        return true;
    }
    bool Colour(const json& j, const std::string& where, Color& out) {
        float v[3];
        if (!Numbers(j, where, v, 3, 0, 255)) return false;
        // Channels are whole bytes, so a fraction is cut off: 127.9 becomes 127.
        out = Color::Bytes(int(v[0]), int(v[1]), int(v[2]));
        return true;
    }
    const json* List(const json& parent, const std::string& where, const char* key) {
        const json* l = Member(parent, where, key);
        if (l && !l->is_array()) {
            Add(where + "." + key, "not a list");
            return nullptr;
        }
        return l;
    }
};

const std::map<std::string, HudAnchor>& AnchorNames() {
    static const std::map<std::string, HudAnchor> names = {
        {"top-left", HudAnchor::TopLeft},       {"top", HudAnchor::Top},       {"top-right", HudAnchor::TopRight},
        {"bottom-left", HudAnchor::BottomLeft}, {"bottom", HudAnchor::Bottom}, {"bottom-right", HudAnchor::BottomRight}};
    return names;
}

// Reads one list of decoration entries into `out`. `colour` makes "leaves" a required member,
// while `turn` only allows an optional "turn". An entry with a problem is not added, but the
// entries after it are still checked.
void ReadProps(Reader& r, const json& meadow, const char* key, std::vector<MergeLayout::Prop>& out, bool colour,
               bool turn) {
    const json* list = r.List(meadow, "meadow", key);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        // List entries are counted from 1 in messages, while the numbers inside a pair or triple
        // count from 0: a bad x in the first tree is reported at meadow.trees[1].at[0].
        std::string where = std::string("meadow.") + key + "[" + std::to_string(i + 1) + "]";
        MergeLayout::Prop p;
        const json* at = r.Member(e, where, "at");
        const json* size = r.Member(e, where, "size");
        // Both members are looked up beforehand, so two missing ones are both reported. The values
        // are read in a short-circuit chain, so a bad "at" hides a bad "size" until it is
        // corrected.
        bool ok = at && size && r.Ground(*at, where + ".at", p.at) && r.Number(*size, where + ".size", p.size, 0.05f, 10);
        if (colour) {
            const json* c = r.Member(e, where, "leaves");
            ok = ok && c && r.Colour(*c, where + ".leaves", p.color);
        }
        if (turn && e.contains("turn")) ok = ok && r.Number(e["turn"], where + ".turn", p.turn, -360, 360);
        if (ok) out.push_back(p);
    }
}

std::vector<std::string> Parse(const std::string& text, MergeLayout& out) {
    std::vector<std::string> problems;
    Reader r{problems};
    // With exceptions switched off, malformed text yields a discarded value instead of a throw,
    // which the next test turns into an ordinary problem.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        r.Add("file", "not a JSON object");
        return problems;
    }
    // Starts from the defaults, so nothing carries over from an earlier use of `out`. Text that is
    // not a JSON object returns before this and leaves `out` as it was.
    out = MergeLayout{};
    if (const json* field = r.Member(root, "", "field")) {
        if (const json* points = r.List(*field, "field", "points")) {
            // Counts the entries in the file, not the points accepted below. With 15 entries of
            // which one is malformed, only that entry is reported.
            if (points->size() != 15) r.Add("field.points", "needs 15 points, has " + std::to_string(points->size()));
            for (size_t i = 0; i < points->size(); ++i) {
                Vector3 p;
                if (r.Ground((*points)[i], "field.points[" + std::to_string(i + 1) + "]", p)) out.points.push_back(p);
            }
        }
        if (const json* t = r.Member(*field, "field", "trash")) r.Ground(*t, "field.trash", out.trash);
        if (const json* s = r.Member(*field, "field", "startPosition")) r.Ground(*s, "field.startPosition", out.startPosition);
        if (const json* p = r.Member(*field, "field", "patchRadius")) r.Number(*p, "field.patchRadius", out.patchRadius, 0.1f, 5);
    }
    if (const json* cam = r.Member(root, "", "camera")) {
        // Position and target share this buffer, which works because each copies it out straight
        // after a successful read.
        float v[3];
        if (const json* p = r.Member(*cam, "camera", "position"); p && r.Numbers(*p, "camera.position", v, 3))
            out.cameraPosition = {v[0], v[1], v[2]};
        if (const json* t = r.Member(*cam, "camera", "target"); t && r.Numbers(*t, "camera.target", v, 3))
            out.cameraTarget = {v[0], v[1], v[2]};
        // The camera's direction is the difference of the two points, so it needs some length. A
        // point that could not be read takes part with its default value.
        if ((out.cameraTarget - out.cameraPosition).Magnitude() < 0.01f) r.Add("camera", "position and target coincide");
        if (const json* f = r.Member(*cam, "camera", "fieldOfView")) r.Number(*f, "camera.fieldOfView", out.fieldOfView, 10, 120);
        if (const json* h = r.Member(*cam, "camera", "animalHeight")) r.Number(*h, "camera.animalHeight", out.animalHeight, 0, 10);
        if (const json* m = r.Member(*cam, "camera", "screenMargin")) r.Number(*m, "camera.screenMargin", out.screenMargin, 0, 0.2f);
    }
    if (const json* hud = r.Member(root, "", "hud")) {
        for (const std::string& name : MergeLayout::HudElements()) {
            const json* e = r.Member(*hud, "hud", name.c_str());
            if (!e) continue;
            std::string where = "hud." + name;
            HudPlace place;
            const json* anchor = r.Member(*e, where, "anchor");
            if (anchor) {
                // The type is tested before the conversion because get<std::string>() throws on
                // any other JSON type. A non-string takes the end iterator and gets the same
                // message as an unknown name.
                auto it = anchor->is_string() ? AnchorNames().find(anchor->get<std::string>()) : AnchorNames().end();
                if (it == AnchorNames().end())
                    r.Add(where + ".anchor", "not one of top-left, top, top-right, bottom-left, bottom, bottom-right");
                else
                    place.anchor = it->second;
            }
            float v[2];
            if (const json* at = r.Member(*e, where, "at"); at && r.Numbers(*at, where + ".at", v, 2, -4000, 4000))
                place.at = {v[0], v[1]};
            // Stored even when its anchor or position was faulty, so that the loop below does not
            // also report a known element as unknown.
            out.hud[name] = place;
        }
        // Catches misspelt names: "coin" in place of "coins" gives one problem for the missing
        // element and one for the unknown key. The object test guards it.key(), which throws on
        // iterators of other types.
        for (auto it = hud->begin(); hud->is_object() && it != hud->end(); ++it)
            if (out.hud.find(it.key()) == out.hud.end()) r.Add("hud." + it.key(), "no such HUD element");
    }
    if (const json* meadow = r.Member(root, "", "meadow")) {
        if (const json* pond = r.Member(*meadow, "meadow", "pond")) {
            if (const json* at = r.Member(*pond, "meadow.pond", "at")) r.Ground(*at, "meadow.pond.at", out.pondAt);
            float v[2];
            if (const json* s = r.Member(*pond, "meadow.pond", "size"); s && r.Numbers(*s, "meadow.pond.size", v, 2, 0, 50))
                out.pondSize = {v[0], v[1]};
        }
        ReadProps(r, *meadow, "trees", out.trees, true, false);
        ReadProps(r, *meadow, "pines", out.pines, false, false);
        ReadProps(r, *meadow, "bushes", out.bushes, false, false);
        ReadProps(r, *meadow, "rocks", out.rocks, false, true);
        if (const json* fences = r.List(*meadow, "meadow", "fences")) {
            for (size_t i = 0; i < fences->size(); ++i) {
                std::string where = "meadow.fences[" + std::to_string(i + 1) + "]";
                MergeLayout::Segment s;
                const json* from = r.Member((*fences)[i], where, "from");
                const json* to = r.Member((*fences)[i], where, "to");
                if (from && to && r.Ground(*from, where + ".from", s.from) && r.Ground(*to, where + ".to", s.to))
                    out.fences.push_back(s);
            }
        }
        if (const json* petals = r.List(*meadow, "meadow", "petals")) {
            for (size_t i = 0; i < petals->size(); ++i) {
                Color c;
                if (r.Colour((*petals)[i], "meadow.petals[" + std::to_string(i + 1) + "]", c)) out.petals.push_back(c);
            }
            // An empty list passes the loop above without a word, so it needs its own check.
            if (petals->empty()) r.Add("meadow.petals", "needs at least one colour");
        }
        // Both lists are plain ground points and share one loop; `list` points at the vector to
        // fill. The null test sits in the loop condition, so a missing list is reported and the
        // other is still read.
        for (auto [key, list] : {std::pair{"flowers", &out.flowers}, std::pair{"tufts", &out.tufts}}) {
            const json* l = r.List(*meadow, "meadow", key);
            for (size_t i = 0; l && i < l->size(); ++i) {
                Vector3 p;
                if (r.Ground((*l)[i], std::string("meadow.") + key + "[" + std::to_string(i + 1) + "]", p))
                    list->push_back(p);
            }
        }
    }
    return problems;
}

// Without its file (a tool run with no data folder) the field is a plain grid
// and every HUD element keeps to the top edge; start-up refuses such a run.
MergeLayout Fallback() {
    MergeLayout l;
    // Three columns by five rows, filled from the far row: i = 0 gives (-2.6, 0, 4.4) and i = 14
    // gives (2.6, 0, -4.0).
    for (int i = 0; i < 15; ++i) l.points.push_back({float(i % 3 - 1) * 2.6f, 0, 4.4f - float(i / 3) * 2.1f});
    // Keeps the rule that Parse enforces for files, that there is at least one petal colour.
    l.petals.push_back(Color::White());
    return l;
}

// Null means that nothing is loaded yet. It is returned by reference so that callers can replace
// or clear the pointer itself.
std::unique_ptr<MergeLayout>& Loaded() {
    static std::unique_ptr<MergeLayout> layout;
    return layout;
}

}  // namespace

// These strings are the exact keys of the "hud" section. Parse demands each of them and rejects
// others, so adding a name here makes every layout file without it fail to load.
const std::vector<std::string>& MergeLayout::HudElements() {
    static const std::vector<std::string> names = {
        "levelHeader", "diamonds", "coca",     "fieldCounter", "coins",    "profit",    "speedUp",   "exchange",
        "settings",    "shop",     "wheel",    "missions",     "touchBox", "quickBuy",  "challenge", "coinHeader"};
    return names;
}

// An element that is not in the map gets the default place, the middle of the top edge at offset
// zero.
HudPlace MergeLayout::Hud(const std::string& element) const {
    auto it = hud.find(element);
    return it == hud.end() ? HudPlace{} : it->second;
}

std::vector<std::string> MergeLayout::Check() {
    std::string text;
    if (!Resources::LoadText(File, text)) return {std::string(File) + ": file: missing or unreadable"};
    return CheckText(text);
}

std::vector<std::string> MergeLayout::CheckText(const std::string& json) {
    MergeLayout scratch;
    return Parse(json, scratch);
}

bool MergeLayout::Load(std::string& error) {
    error.clear();
    std::string text;
    if (!Resources::LoadText(File, text)) {
        error = std::string(File) + ": file: missing or unreadable";
        return false;
    }
    // Parsed into a separate object, so a file with problems cannot disturb the layout in use.
    auto layout = std::make_unique<MergeLayout>();
    std::vector<std::string> problems = Parse(text, *layout);
    if (!problems.empty()) {
        error = problems.front();
        return false;
    }
    Loaded() = std::move(layout);
    return true;
}

// The fallback is stored like a loaded layout, so a failed read is logged once and not retried by
// later calls. A later successful Load still replaces it.
const MergeLayout& MergeLayout::Get() {
    if (!Loaded()) {
        std::string error;
        if (!Load(error)) {
            Log::Error("[MergeLayout] " + error + "; a plain grid is used");
            Loaded() = std::make_unique<MergeLayout>(Fallback());
        }
    }
    return *Loaded();
}

void MergeLayout::Reset() { Loaded().reset(); }

}  // namespace meadow
