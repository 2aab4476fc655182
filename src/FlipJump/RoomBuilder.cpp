/*
 * Turns a RoomTemplate into a tree of game objects made of primitive meshes, box colliders and
 * prop components. Build creates the root asleep, hangs the anchors that RoomDef points to, then
 * adds the backdrop, the floor collider and one object per part, and wakes the root last. Standing
 * furniture takes its colliders from PartSolids, while its meshes are laid out here by separate
 * numbers, so a change of size has to be made in both places. Meshes and most materials come from
 * one Kit shared by all rooms, so altering a cached material shows everywhere it is used.
 * SetupLayers settles which layers meet.
 */
#include "FlipJump/RoomBuilder.h"

#include <cmath>
#include <map>
#include <memory>

#include "FlipJump/FinishTrigger.h"
#include "FlipJump/RoomCatalogue.h"
#include "FlipJump/RoomDef.h"
#include "FlipJump/RoomProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"

namespace meadow {
namespace {

constexpr Color Rgb(int r, int g, int b, int a = 255) { return Color::Bytes(r, g, b, a); }
// Scales the colour and leaves alpha alone, so a shaded see-through colour stays equally
// see-through.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Meshes and materials shared by every room.
struct Kit {
    std::shared_ptr<Mesh> box = Primitives::Box();
    // Radius 0.5 and height 1 make a unit shape, so the scale given to Piece reads directly as
    // diameter and height.
    std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 14);
    std::shared_ptr<Mesh> sphere = Primitives::Sphere(0.5f, 1);
    std::shared_ptr<Mesh> cone = Primitives::Cone(0.5f, 1.0f, 10);
    std::map<uint32_t, std::shared_ptr<Material>> lit, soft;

    // Packs the colour into 32 bits, red in the highest byte and alpha in the lowest. Channels are
    // clamped first so that none spills into its neighbour's byte; 0.5 becomes lround(127.5) =
    // 128. Colours that round to the same bytes share one material.
    static uint32_t Key(Color c) {
        auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
    }
    std::shared_ptr<Material> Lit(Color c) {
        // On first use operator[] inserts a null pointer, and the reference lets the new material
        // fill that same slot.
        auto& m = lit[Key(c)];
        if (!m) m = Material::Create(ShaderKind::Lit, c);
        return m;
    }
    // Works as Lit does but keeps its own map, because one colour may be wanted with both shaders
    // and the key holds the colour alone.
    std::shared_ptr<Material> Soft(Color c) {
        auto& m = soft[Key(c)];
        if (!m) m = Material::Create(ShaderKind::VertexLit, c);
        return m;
    }
    static Kit& Get() {
        // Made on the first call rather than at program start, then kept to the end, so the meshes
        // and cached materials outlive each room that uses them.
        static Kit kit;
        return kit;
    }
};

// Position and scale are local to the parent. No collider is added here, so whatever must be solid
// gets one separately.
GameObject* Piece(GameObject* parent, const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> m, Vector3 at,
                  Vector3 scale, const char* name = "Piece") {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, std::move(m));
    return go;
}

// A box from x0..x1, y0..y1, centred in depth on z with depth d.
GameObject* Block(GameObject* parent, float x0, float x1, float y0, float y1, float z, float d, Color c,
                  const char* name = "Block") {
    Kit& k = Kit::Get();
    // Edges become a centre and a scale: x0 = -0.1 and x1 = 0.3 give centre 0.1 and scale 0.4. The
    // edges must come in rising order, or the scale turns negative.
    return Piece(parent, k.box, k.Lit(c), {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {x1 - x0, y1 - y0, d}, name);
}

// The box is in room coordinates, but the object already stands at the part's place, so its origin
// is taken off again. A part at x = 4 with a solid from 3 to 5 gets centre 0 and size 2. One
// object may carry several colliders; a table gets three.
void AddCollider(GameObject* go, const SolidBox& s, Vector3 origin) {
    BoxCollider* c = go->AddComponent<BoxCollider>();
    c->SetCenter({(s.x0 + s.x1) * 0.5f - origin.x, (s.y0 + s.y1) * 0.5f - origin.y, 0});
    c->SetSize({s.x1 - s.x0, s.y1 - s.y0, RoomBuilder::Depth});
}

struct Theme {
    Color wall, wallLow, floor, floorLine, trim;
};

// A theme name that matches none of the cases gets the living room palette, so a misspelt theme
// still builds.
Theme ThemeOf(const std::string& name) {
    if (name == "kitchen") return {Rgb(196, 232, 214), Rgb(170, 214, 196), Rgb(226, 214, 196), Rgb(200, 186, 166), Rgb(250, 250, 246)};
    if (name == "bedroom") return {Rgb(214, 204, 238), Rgb(194, 182, 226), Rgb(196, 150, 112), Rgb(170, 124, 90), Rgb(248, 244, 252)};
    if (name == "study") return {Rgb(190, 214, 238), Rgb(166, 196, 226), Rgb(176, 128, 88), Rgb(150, 104, 70), Rgb(244, 248, 252)};
    if (name == "garage") return {Rgb(206, 208, 212), Rgb(180, 184, 190), Rgb(150, 154, 160), Rgb(128, 132, 138), Rgb(230, 200, 70)};
    if (name == "kids") return {Rgb(252, 230, 160), Rgb(248, 208, 130), Rgb(120, 190, 220), Rgb(96, 166, 200), Rgb(255, 255, 255)};
    if (name == "hall") return {Rgb(240, 222, 200), Rgb(222, 198, 172), Rgb(188, 140, 100), Rgb(160, 114, 78), Rgb(255, 250, 240)};
    return {Rgb(250, 226, 196), Rgb(236, 204, 170), Rgb(200, 150, 104), Rgb(174, 124, 84), Rgb(255, 250, 242)};  // living
}

Color PartColor(const RoomPart& p, Color fallback) { return p.hasColor ? p.color : fallback; }

// Only meshes are made here; the surface the bottle lands on is the Floor collider added in Build.
// The trims sit at smaller z than the wall, so each stands out in front of it: the wall's face is
// at 2.05, the wainscot's at 1.94, the rail's at 1.84. The frame is drawn at x = 0 only, so a
// room's right edge relies on the frame of the next one.
void BuildWall(GameObject* room, const RoomTemplate& t, const Theme& th) {
    float w = t.width;
    Block(room, 0, w, -0.5f, 9, 2.2f, 0.3f, th.wall, "Wall");
    // A rug in front, the room's colour.
    Block(room, 0.6f, w - 0.6f, 0.0f, 0.02f, -2.6f, 2.2f, Shade(th.wallLow, 0.95f), "Rug");
    Block(room, 0, w, 0, 1.2f, 2.0f, 0.12f, th.wallLow, "Wainscot");
    Block(room, 0, w, 1.18f, 1.3f, 1.92f, 0.16f, th.trim, "Rail");
    Block(room, 0, w, 0, 0.18f, 1.9f, 0.16f, th.trim, "Baseboard");
    // A door frame at the joint between rooms.
    Block(room, -0.08f, 0.08f, 0, 5.5f, 1.9f, 0.4f, Shade(th.trim, 0.9f), "Frame");
    // The floor: planks in two tones.
    for (float x = 0; x < w - 0.01f; x += 1.0f) {
        // The last plank is cut to the room's width: a width of 7.5 gives seven full planks and
        // one from 7 to 7.5. The 0.01 in the loop condition keeps a rounding remainder from adding
        // a sliver.
        float x1 = std::min(w, x + 1.0f);
        Color c = int(x) % 2 == 0 ? th.floor : Shade(th.floor, 0.94f);
        Block(room, x, x1, -0.5f, 0, -2.0f, 8.0f, c, "Plank");
    }
}

// Decoration gets no collider, so the bottle flies past it. The holder stands at the part's x and
// y, which makes y = 0 the lower edge of a window or picture and the foot of a plant or lamp. A
// height of 0 means "use the default", which differs by kind.
void BuildDecoration(GameObject* room, const RoomPart& p) {
    Kit& k = Kit::Get();
    GameObject* d = GameObject::Create("Decoration", room);
    d->transform()->SetLocalPosition({p.x, p.y, 0});
    switch (p.kind) {
        case RoomPart::Kind::Window: {
            // The layers go from the frame at z 2.0 to the curtains at 1.85, each nearer to the
            // viewer, so they cover one another in that order. The curtains hang partly outside
            // the pane: for w = 1.6 the left one runs from -1.15 to -0.75.
            float w = p.w, h = p.h > 0 ? p.h : 1.6f;
            Block(d, -w / 2 - 0.1f, w / 2 + 0.1f, -0.1f, h + 0.1f, 2.0f, 0.1f, Rgb(255, 255, 255));
            Block(d, -w / 2, w / 2, 0, h, 1.96f, 0.06f, Rgb(150, 206, 246));
            Block(d, -w / 2, w / 2, h * 0.62f, h, 1.93f, 0.04f, Rgb(190, 226, 250));
            Block(d, -0.04f, 0.04f, 0, h, 1.92f, 0.05f, Rgb(255, 255, 255));
            Block(d, -w / 2, w / 2, h / 2 - 0.04f, h / 2 + 0.04f, 1.92f, 0.05f, Rgb(255, 255, 255));
            Block(d, -w / 2 - 0.35f, -w / 2 + 0.05f, -0.2f, h + 0.2f, 1.85f, 0.05f, PartColor(p, Rgb(236, 120, 110)));
            Block(d, w / 2 - 0.05f, w / 2 + 0.35f, -0.2f, h + 0.2f, 1.85f, 0.05f, PartColor(p, Rgb(236, 120, 110)));
            break;
        }
        case RoomPart::Kind::Picture: {
            float w = p.w, h = p.h > 0 ? p.h : 0.8f;
            Block(d, -w / 2, w / 2, 0, h, 2.0f, 0.08f, Rgb(120, 84, 56));
            Block(d, -w / 2 + 0.08f, w / 2 - 0.08f, 0.08f, h - 0.08f, 1.95f, 0.04f, PartColor(p, Rgb(120, 190, 120)));
            Piece(d, k.sphere, k.Soft(Rgb(255, 230, 120)), {w * 0.2f, h * 0.65f, 1.92f}, {0.18f, 0.18f, 0.04f});
            Piece(d, k.cone, k.Lit(Rgb(90, 150, 100)), {-w * 0.1f, h * 0.35f, 1.92f}, {w * 0.5f, h * 0.4f, 0.04f});
            break;
        }
        case RoomPart::Kind::Plant: {
            // The height serves as a scale for the whole plant and p.w is not read. The upper ball
            // is centred at 0.95 s with radius 0.25 s, so a plant of height 1 reaches up to 1.2.
            float s = p.h > 0 ? p.h : 1.0f;
            Piece(d, k.cylinder, k.Lit(PartColor(p, Rgb(214, 110, 80))), {0, 0.2f * s, 0.9f}, {0.45f * s, 0.4f * s, 0.45f * s});
            Piece(d, k.sphere, k.Soft(Rgb(80, 170, 90)), {0, 0.65f * s, 0.9f}, {0.8f * s, 0.7f * s, 0.8f * s});
            Piece(d, k.sphere, k.Soft(Rgb(100, 190, 100)), {0.2f * s, 0.95f * s, 0.85f}, {0.5f * s, 0.5f * s, 0.5f * s});
            break;
        }
        case RoomPart::Kind::Lamp: {
            float h = p.h > 0 ? p.h : 2.2f;
            Piece(d, k.cylinder, k.Lit(Rgb(90, 90, 100)), {0, 0.04f, 1.0f}, {0.5f, 0.08f, 0.5f});
            Piece(d, k.cylinder, k.Lit(Rgb(110, 110, 120)), {0, h / 2, 1.0f}, {0.06f, h, 0.06f});
            Piece(d, k.cone, k.Soft(PartColor(p, Rgb(255, 220, 150))), {0, h, 1.0f}, {0.7f, 0.5f, 0.7f});
            break;
        }
        default: break;
    }
}

// Builds one solid or moving part around its own origin: x = 0 is the part's middle and y = 0 its
// foot. The index is the part's place in the template; it is stored in the solids and also varies
// the book colours.
void BuildFurniture(GameObject* room, const RoomPart& p, int index, const Theme& th) {
    Kit& k = Kit::Get();
    std::vector<SolidBox> solids;
    PartSolids(p, index, solids);
    // Indexed by the numeric value of the kind, so the order must follow the enumerators of
    // RoomPart::Kind, and a new kind needs its name at the same place.
    static const char* names[] = {"Table", "Stool", "Shelf", "Sofa", "Books", "Box", "Crate", "Cabinet", "Fridge",
                                  "Microwave", "Toaster", "Fan", "Skateboard", "Mover", "Plant", "Lamp", "Picture", "Window"};
    GameObject* go = GameObject::Create(names[int(p.kind)], room);
    Vector3 origin{p.x, p.y, 0};
    go->transform()->SetLocalPosition(origin);
    // Skateboards and movers yield no solids, so this loop does nothing for them and their cases
    // below add their own colliders.
    for (const SolidBox& s : solids) AddCollider(go, s, origin);
    float l = -p.w / 2, r = p.w / 2, h = p.h;
    const float D = RoomBuilder::Depth;
    switch (p.kind) {
        case RoomPart::Kind::Table:
        case RoomPart::Kind::Stool: {
            Color wood = PartColor(p, p.kind == RoomPart::Kind::Table ? Rgb(186, 128, 82) : Rgb(230, 170, 90));
            Block(go, l, r, h - 0.12f, h, 0, D + 0.1f, wood);
            // The apron under the top is drawn only; the collider of the top ends at h - 0.12.
            Block(go, l + 0.04f, r - 0.04f, h - 0.22f, h - 0.12f, 0, D - 0.1f, Shade(wood, 0.85f));
            // Front and back legs stand at z -0.48 and 0.48 with the same x range. The colliders
            // run the full depth, so one box per side covers both legs.
            for (float z : {-D / 2 + 0.12f, D / 2 - 0.12f}) {
                Block(go, l + 0.06f, l + 0.18f, 0, h - 0.12f, z, 0.12f, Shade(wood, 0.8f));
                Block(go, r - 0.18f, r - 0.06f, 0, h - 0.12f, z, 0.12f, Shade(wood, 0.8f));
            }
            break;
        }
        case RoomPart::Kind::Shelf: {
            Color wood = PartColor(p, Rgb(236, 236, 230));
            // h is the height of the upper surface, not the thickness: with y = 1 and h = 1 the
            // board fills 1.9 to 2.0, as its collider does. The space below it stays open.
            Block(go, l, r, h - 0.1f, h, 0.2f, D + 0.6f, wood);
            Block(go, l + 0.1f, l + 0.2f, h - 0.5f, h - 0.1f, 1.4f, 0.3f, Shade(wood, 0.7f));
            Block(go, r - 0.2f, r - 0.1f, h - 0.5f, h - 0.1f, 1.4f, 0.3f, Shade(wood, 0.7f));
            break;
        }
        case RoomPart::Kind::Sofa: {
            Color c = PartColor(p, Rgb(110, 150, 220));
            Block(go, l, r, 0, 0.18f, 0, D + 0.2f, Shade(c, 0.6f));
            // The arms take 0.3 on each side, so a sofa of width 3 has a seat of 2.4. These edges
            // repeat those in PartSolids.
            Block(go, l + 0.3f, r - 0.3f, 0.18f, h, 0, D + 0.2f, c);
            Block(go, l, l + 0.3f, 0.1f, h + 0.3f, 0, D + 0.2f, Shade(c, 0.9f));
            Block(go, r - 0.3f, r, 0.1f, h + 0.3f, 0, D + 0.2f, Shade(c, 0.9f));
            Block(go, l, r, 0.1f, h + 0.9f, 1.0f, 0.5f, Shade(c, 0.85f));  // the back, behind the bottle's plane
            Piece(go, k.sphere, k.Soft(Rgb(250, 220, 120)), {l + 0.8f, h + 0.45f, 0.7f}, {0.6f, 0.5f, 0.25f});
            break;
        }
        case RoomPart::Kind::Books: {
            static const Color covers[] = {Rgb(220, 80, 80), Rgb(80, 140, 220), Rgb(250, 190, 60), Rgb(90, 180, 120),
                                           Rgb(170, 100, 200), Rgb(240, 140, 80)};
            // Books are about 0.16 thick, then stretched so that the stack ends exactly at h,
            // where the collider ends. For h = 0.5 the division gives 3.125, so 3 books of about
            // 0.167. The max keeps a very low stack from having no book and dividing by zero.
            int n = std::max(1, int(std::lround(h / 0.16f)));
            float bh = h / float(n);
            for (int i = 0; i < n; ++i) {
                // A fixed pattern instead of a random one, so a stack looks the same on each
                // build. Successive books get insets of 0, 0.04, 0.08, 0.02 and 0.06, then it
                // repeats.
                float inset = (i * 37 % 5) * 0.02f;
                // At the largest inset, 0.08, the right edge just reaches r, so no book sticks out
                // sideways beyond the collider. Adding the part index starts neighbouring stacks
                // on different covers: index 4 begins with covers 4, 5 and 0.
                Block(go, l + inset, r - 0.04f + inset * 0.5f, i * bh, (i + 1) * bh, 0, D - 0.3f + inset, covers[(index + i) % 6]);
                // The pages are 0.04 deeper than the cover and shifted by -0.02, so they show at
                // the front and end flush at the back.
                Block(go, l + inset + 0.03f, r - 0.06f, i * bh + 0.02f, (i + 1) * bh - 0.02f, -0.02f, D - 0.26f + inset, Rgb(250, 246, 236));
            }
            break;
        }
        case RoomPart::Kind::Box: {
            Color c = PartColor(p, Rgb(214, 170, 110));
            Block(go, l, r, 0, h, 0, D, c);
            // The slight extra depth and shift lift the tape 0.02 off the front face; two faces in
            // the same plane would flicker.
            Block(go, l, r, h * 0.45f, h * 0.55f, -0.01f, D + 0.02f, Rgb(236, 220, 170));  // tape
            break;
        }
        case RoomPart::Kind::Crate: {
            Color c = PartColor(p, Rgb(176, 124, 76));
            Block(go, l, r, 0, h, 0, D, c);
            // The four battens are 0.04 deeper than the crate, so they stand out by 0.02 at front
            // and back instead of sharing its faces.
            Block(go, l, r, 0, 0.1f, 0, D + 0.04f, Shade(c, 0.8f));
            Block(go, l, r, h - 0.1f, h, 0, D + 0.04f, Shade(c, 0.8f));
            Block(go, l, l + 0.1f, 0, h, 0, D + 0.04f, Shade(c, 0.8f));
            Block(go, r - 0.1f, r, 0, h, 0, D + 0.04f, Shade(c, 0.8f));
            break;
        }
        case RoomPart::Kind::Cabinet:
        case RoomPart::Kind::Fridge: {
            bool fridge = p.kind == RoomPart::Kind::Fridge;
            Color c = PartColor(p, fridge ? Rgb(236, 244, 250) : Rgb(150, 110, 80));
            Block(go, l, r, 0, h, 0.1f, D + 0.2f, c);
            Block(go, l + 0.05f, r - 0.05f, fridge ? h * 0.62f : 0.1f, fridge ? h * 0.64f : h - 0.1f, -0.52f, 0.02f, Shade(c, 0.8f));
            Block(go, r - 0.18f, r - 0.12f, h * 0.3f, h * 0.5f, -0.55f, 0.05f, Rgb(190, 190, 196));
            break;
        }
        case RoomPart::Kind::Microwave: {
            Color c = PartColor(p, Rgb(230, 230, 236));
            GameObject* body = Block(go, l, r, 0, h, 0, D - 0.2f, c);
            GameObject* door = Block(go, l + 0.08f, r - 0.3f, 0.08f, h - 0.08f, -0.5f, 0.04f, Rgb(60, 60, 70));
            auto* mw = go->AddComponent<RoomMicrowave>();
            mw->microwaveMesh = door->GetComponent<MeshRenderer>();
            // The off material is the cached one the door already wears, so it must not be altered
            // in place. The lit one is created for this microwave alone and can change without
            // touching others.
            mw->microwaveOffMat = k.Lit(Rgb(60, 60, 70));
            mw->microwaveOnMat = Material::Create(ShaderKind::Unlit, Rgb(255, 220, 120));
            (void)body;
            break;
        }
        case RoomPart::Kind::Toaster: {
            Color c = PartColor(p, Rgb(220, 90, 80));
            // The toaster's size is fixed: PartTop puts its upper face 0.4 above p.y, and the 0.7
            // width matches the box in PartSolids, whatever w and h say.
            float top = PartTop(p) - p.y;
            Block(go, -0.35f, 0.35f, 0, top, 0, 0.6f, c);
            Block(go, -0.3f, 0.3f, top - 0.02f, top, 0, 0.5f, Shade(c, 0.6f));
            Block(go, 0.35f, 0.4f, top * 0.4f, top * 0.6f, 0, 0.1f, Rgb(60, 60, 60));
            // Two toasts in the slots, movable, on a layer the bottle passes through.
            RoomToaster* toaster = nullptr;
            GameObject* slot = GameObject::Create("ToasterSlot", go);
            slot->SetTag("Toaster");
            // The trigger spans from 0.05 to 0.55 above the toaster. The toasts reach up to 0.245
            // above it, so they start inside the trigger.
            slot->transform()->SetLocalPosition({0, top + 0.3f, 0});
            BoxCollider* trig = slot->AddComponent<BoxCollider>();
            trig->SetIsTrigger(true);
            trig->SetSize({0.6f, 0.5f, D});
            toaster = slot->AddComponent<RoomToaster>();
            for (int i = 0; i < 2; ++i) {
                // The toasts stand at x -0.12 and 0.12, each 0.16 wide, which leaves 0.08 between
                // them. Their lower edge is 0.005 above the toaster, so they do not start out
                // overlapping its collider.
                GameObject* toast = Piece(go, k.box, k.Lit(Rgb(232, 190, 120)), {-0.12f + 0.24f * i, top + 0.125f, 0},
                                          {0.16f, 0.24f, 0.34f}, "Toast");
                // Without this layer the toasts would push the bottle; SetupLayers switches off
                // contact between the two layers.
                toast->SetLayer(RoomBuilder::ToastLayer);
                toast->AddComponent<BoxCollider>();
                Rigidbody* rb = toast->AddComponent<Rigidbody>();
                rb->SetMass(0.1f);
                (i == 0 ? toaster->firstToast : toaster->secondToast) = rb;
            }
            break;
        }
        case RoomPart::Kind::Fan: {
            float top = PartTop(p) - p.y;
            Color c = PartColor(p, Rgb(120, 200, 230));
            Piece(go, k.cylinder, k.Lit(Shade(c, 0.8f)), {0, 0.04f, 0}, {0.4f, 0.08f, 0.4f});
            Piece(go, k.cylinder, k.Lit(Rgb(200, 200, 206)), {0, top * 0.4f, 0}, {0.08f, top * 0.8f, 0.08f});
            GameObject* head = Piece(go, k.cylinder, k.Soft(c), {0.05f, top * 0.85f, 0}, {0.5f, 0.12f, 0.5f});
            // Turned a quarter about z so that the cylinder's axis lies along x, the side on which
            // the wind zone is placed.
            head->transform()->SetLocalEulerAngles({0, 0, -90});
            GameObject* zone = GameObject::Create("FanWind", go);
            // Shifted by half the reach so that the zone begins at the fan and ends at
            // maxDistance: a reach of 4 covers x from 0 to 4. In height it covers 0.2 to 3.0 above
            // the fan's foot.
            zone->transform()->SetLocalPosition({p.maxDistance * 0.5f, 1.6f, 0});
            BoxCollider* trig = zone->AddComponent<BoxCollider>();
            trig->SetIsTrigger(true);
            trig->SetSize({p.maxDistance, 2.8f, D});
            auto* fan = zone->AddComponent<DeskFanBlow>();
            fan->maxDistance = p.maxDistance;
            fan->blowPower = p.blowPower;
            // The blower gets the furniture's transform, not its own, because the zone's centre
            // lies half the reach away from the fan.
            fan->fan = go->transform();
            GameObject* wind = GameObject::Create("Wind", go);
            wind->transform()->SetLocalPosition({0.3f, top * 0.85f, 0});
            wind->transform()->SetLocalEulerAngles({0, 0, -90});
            auto* ps = wind->AddComponent<ParticleSystem>();
            // At 14 particles a second living at most 0.8 s, about 11 exist at once, below the cap
            // of 20. With zero gravity they fly straight, at most 3.0 * 0.8 = 2.4 units, so the
            // picture does not follow maxDistance.
            ps->emissionRate = 14;
            ps->spreadAngle = 12;
            ps->startSpeed = {2.0f, 3.0f};
            ps->startLifetime = {0.5f, 0.8f};
            ps->startSize = {0.05f, 0.1f};
            ps->gravity = {0, 0, 0};
            ps->startColor = Rgb(255, 255, 255, 180);
            ps->endColor = Rgb(255, 255, 255, 0);
            ps->maxParticles = 20;
            ps->additive = false;
            fan->windBlowParticles = ps;
            break;
        }
        case RoomPart::Kind::Skateboard: {
            float top = PartTop(p) - p.y;
            Color c = PartColor(p, Rgb(250, 120, 60));
            BoxCollider* deck = go->AddComponent<BoxCollider>();
            // The deck's box runs from 0.05 to the top at 0.2, hence centre 0.125 and height 0.15.
            // It sits on the object that is handed to the mover, so it travels with the board.
            deck->SetCenter({0, (0.05f + top) * 0.5f, 0});
            deck->SetSize({0.9f, top - 0.05f, D});
            Block(go, -0.45f, 0.45f, top - 0.06f, top, 0, 0.4f, c);
            for (float x : {-0.3f, 0.3f})
                for (float z : {-0.15f, 0.15f}) {
                    GameObject* wheel = Piece(go, k.cylinder, k.Lit(Rgb(60, 60, 66)), {x, 0.1f, z}, {0.12f, 0.06f, 0.12f});
                    wheel->transform()->SetLocalEulerAngles({90, 0, 0});
                }
            GameObject* ride = GameObject::Create("SkateboardRide", go);
            // The trigger begins right at the deck's surface and is 0.5 tall, so a bottle standing
            // on the board is inside it. It ends 0.05 short of the deck on either side.
            ride->transform()->SetLocalPosition({0, top + 0.25f, 0});
            BoxCollider* trig = ride->AddComponent<BoxCollider>();
            trig->SetIsTrigger(true);
            trig->SetSize({0.8f, 0.5f, D});
            // Parented to the room, not to the board: as a child of the board the target would
            // move along with it and stay equally far away. It also lets toX be a plain room
            // coordinate.
            GameObject* dest = GameObject::Create("SkateboardDestination", room);
            dest->transform()->SetLocalPosition({p.toX, p.y, 0});
            auto* board = ride->AddComponent<SkateboardMover>();
            board->thisTransform = go->transform();
            board->destination = dest->transform();
            board->duration = p.duration;
            go->AddComponent<RoomObjectResetter>();
            break;
        }
        case RoomPart::Kind::Mover: {
            // The holder stands at the part's place; the shelf moves above it.
            Color c = PartColor(p, Rgb(120, 210, 170));
            GameObject* shelf = GameObject::Create("MoverShelf", go);
            // Heights in the template count from the room's floor, while the shelf is a child of
            // the holder, so p.y is taken off. With y = 0.5, minY = 1 and maxY = 3 the shelf
            // starts at 0.5 and its range ends at 2.5.
            shelf->transform()->SetLocalPosition({0, p.minY - p.y, 0});
            BoxCollider* col = shelf->AddComponent<BoxCollider>();
            // The box hangs below the shelf's origin, from -0.12 to 0, so minY and maxY are
            // heights of the surface the bottle lands on. PartTop counts on the same when it
            // returns minY.
            col->SetCenter({0, -0.06f, 0});
            col->SetSize({p.w, 0.12f, D});
            Rigidbody* rb = shelf->AddComponent<Rigidbody>();
            // Kinematic, so gravity and the bottle's impact do not shift the shelf; its position
            // is set from code.
            rb->SetIsKinematic(true);
            Block(shelf, l, r, -0.12f, 0, 0, D + 0.1f, c);
            Block(shelf, l + 0.1f, r - 0.1f, -0.2f, -0.12f, 0, D - 0.2f, Shade(c, 0.75f));
            // A child of the holder, so it stands still while the shelf moves. It extends 0.5
            // above the highest position.
            Block(go, -0.05f, 0.05f, 0, p.maxY - p.y + 0.5f, 1.5f, 0.1f, Rgb(170, 170, 180));  // the rail behind
            auto* mover = shelf->AddComponent<VerticalMover>();
            mover->minY = p.minY - p.y;
            mover->maxY = p.maxY - p.y;
            mover->timeAnim = p.timeAnim;
            mover->timeAnimRndBias = p.timeAnimRndBias;
            mover->body = rb;
            auto* tag = go->AddComponent<ShelfObject>();
            tag->mode = ShelfObject::Mode::VerticalMove;
            tag->movers.push_back(mover);
            break;
        }
        default: break;
    }
    (void)th;
}

}  // namespace

// Objects carry the layer numbers, so the contact rules apply to whatever is put on them. The loop
// also covers the layer itself, so two objects on IgnoreCollisionLayer pass through each other as
// well.
void RoomBuilder::SetupLayers() {
    Layers::SetName(GroundLayer, "Ground");
    Layers::SetName(BottleLayer, "FlipBottle");
    Layers::SetName(ToastLayer, "Toast");
    Layers::SetName(IgnoreCollisionLayer, "IgnoreCollision");
    Physics::IgnoreLayerCollision(BottleLayer, ToastLayer);
    for (int l = 0; l < Layers::Count; ++l) Physics::IgnoreLayerCollision(IgnoreCollisionLayer, l);
}

RoomDef* RoomBuilder::Build(const RoomTemplate& t) {
    Theme th = ThemeOf(t.theme);
    GameObject* room = GameObject::Create("Room " + t.name);
    // Built asleep: the props start (OnEnable) only once their settings are in place.
    room->SetActive(false);
    RoomDef* def = room->AddComponent<RoomDef>();
    // Only a pointer to the template is kept, so the template must outlive the room; a temporary
    // would leave it dangling.
    def->source = &t;
    def->canBeSpawnRoom = t.canBeSpawnRoom;
    def->canBeLastRoom = t.canBeLastRoom;
    // Anchors are children of the room, so they keep their place in it when the whole room is
    // moved.
    auto anchor = [&](const char* name, Vector2 at) {
        GameObject* a = GameObject::Create(name, room);
        a->transform()->SetLocalPosition({at.x, at.y, 0});
        return a->transform();
    };
    def->startPoint = anchor("StartPoint", {0, 0});
    def->endPoint = anchor("EndPoint", {t.width, 0});
    def->spawnPoint = anchor("SpawnPoint", t.spawn);
    // Set only when the template has a finish, so code that reads finishPos must be ready for a
    // room without one.
    if (t.finish) def->finishPos = anchor("FinishPos", *t.finish);
    for (Vector2 s : t.savePoints) def->savePoints.push_back(anchor("SavePoint", s));
    GameObject* relife = GameObject::Create("RelifePos", room);
    RelifePosList* list = relife->AddComponent<RelifePosList>();
    // A template without relife points falls back to its spawn point, so the list has at least one
    // position.
    std::vector<Vector2> positions = t.relife.empty() ? std::vector<Vector2>{t.spawn} : t.relife;
    for (Vector2 p : positions) {
        GameObject* a = GameObject::Create("Pos", relife);
        a->transform()->SetLocalPosition({p.x, p.y, 0});
        list->l_pos.push_back(a->transform());
    }
    def->mRelifePos = list;

    // The spawn marker: a glowing ring where the bottle starts, shown from the third room on.
    Kit& k = Kit::Get();
    // A material of its own rather than one from the Kit, because its blend mode is changed next
    // and that would show on every other user of a cached one.
    auto ringMat = Material::Create(ShaderKind::Unlit, Rgb(255, 255, 255, 160));
    ringMat->blend = BlendMode::Alpha;
    GameObject* marker = GameObject::Create("SpawnMarker", def->spawnPoint->gameObject());
    marker->transform()->SetLocalPosition({0, 0.02f, 0});
    marker->AddComponent<MeshRenderer>(Primitives::Disc(0.35f, 20, Rgb(255, 255, 200, 40), Rgb(255, 240, 140, 200)), ringMat);
    // Switched off on its own, so waking the room at the end does not reveal it; it must be
    // activated separately.
    marker->SetActive(false);
    def->spawnMarker = marker;
    (void)k;

    BuildWall(room, t, th);
    GameObject* floor = GameObject::Create("Floor", room);
    floor->SetLayer(GroundLayer);
    BoxCollider* fc = floor->AddComponent<BoxCollider>();
    // The upper face lies at y = 0 (centre -0.25, height 0.5), the level from which template
    // heights count. The extra 0.02 of width makes the floor overlap its neighbours by 0.01 on
    // each side, so no gap opens at a joint.
    fc->SetCenter({t.width * 0.5f, -0.25f, 0});
    fc->SetSize({t.width + 0.02f, 0.5f, 4.0f});
    for (size_t i = 0; i < t.parts.size(); ++i) {
        const RoomPart& p = t.parts[i];
        // These four kinds must match the cases in BuildDecoration. A kind sent to the wrong
        // builder falls into its default case and draws no shape.
        bool decoration = p.kind == RoomPart::Kind::Plant || p.kind == RoomPart::Kind::Lamp ||
                          p.kind == RoomPart::Kind::Picture || p.kind == RoomPart::Kind::Window;
        if (decoration)
            BuildDecoration(room, p);
        else
            BuildFurniture(room, p, int(i), th);
    }
    room->SetActive(true);
    return def;
}

GameObject* RoomBuilder::BuildFinish() {
    Kit& k = Kit::Get();
    GameObject* finish = GameObject::Create("Finish");
    BoxCollider* trig = finish->AddComponent<BoxCollider>();
    trig->SetIsTrigger(true);
    trig->SetCenter({0, 0.8f, 0});
    trig->SetSize({1.0f, 1.6f, Depth});
    // An arch of two posts and a chequered banner.
    Piece(finish, k.cylinder, k.Lit(Rgb(250, 250, 250)), {-0.75f, 1.25f, 0.3f}, {0.1f, 2.5f, 0.1f});
    Piece(finish, k.cylinder, k.Lit(Rgb(250, 250, 250)), {0.75f, 1.25f, 0.3f}, {0.1f, 2.5f, 0.1f});
    // Sixteen squares of 0.2 fill x from -0.8 to 0.8 and y from 2.3 to 2.7; the parity of i + j
    // alternates the colours along both axes.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 2; ++j)
            Block(finish, -0.8f + i * 0.2f, -0.6f + i * 0.2f, 2.3f + j * 0.2f, 2.5f + j * 0.2f, 0.3f, 0.05f,
                  (i + j) % 2 ? Rgb(40, 40, 40) : Rgb(255, 255, 255));
    Piece(finish, k.sphere, k.Soft(Rgb(255, 210, 60)), {-0.75f, 2.6f, 0.3f}, {0.2f, 0.2f, 0.2f});
    Piece(finish, k.sphere, k.Soft(Rgb(255, 210, 60)), {0.75f, 2.6f, 0.3f}, {0.2f, 0.2f, 0.2f});
    GameObject* confetti = GameObject::Create("Confetti", finish);
    confetti->transform()->SetLocalPosition({0, 2.4f, 0});
    auto* ps = confetti->AddComponent<ParticleSystem>();
    // No loop, no start on waking and a rate of 0 mean that no confetti appears by itself. The
    // system is handed to the FinishTrigger below.
    ps->loop = false;
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->spreadAngle = 60;
    ps->startSpeed = {3, 6};
    ps->startLifetime = {1.2f, 2.0f};
    ps->startSize = {0.08f, 0.14f};
    ps->gravity = {0, -5, 0};
    ps->startColor = Rgb(255, 120, 160);
    ps->endColor = Rgb(120, 200, 255, 0);
    ps->rotationSpeed = 360;
    ps->maxParticles = 200;
    ps->additive = false;
    auto* ft = finish->AddComponent<FinishTrigger>();
    ft->confettis = ps;
    return finish;
}

// Builds the sign at a fixed world position, just in front of the wall's face at z 2.05. Board,
// face and symbols are stacked towards the viewer at z 0, -0.05 and -0.08, so each shows on top of
// the one before.
GameObject* RoomBuilder::BuildTitle(const std::string&) {
    Kit& k = Kit::Get();
    GameObject* title = GameObject::Create("Title");
    title->transform()->SetPosition({0, 4.4f, 1.85f});
    Block(title, -0.9f, 0.9f, -0.35f, 0.35f, 0, 0.08f, Rgb(255, 250, 235), "Sign");
    Block(title, -0.82f, 0.82f, -0.27f, 0.27f, -0.05f, 0.02f, Rgb(98, 193, 114), "SignFace");
    // A little bottle and an arrow: throw to the right.
    Piece(title, k.cylinder, k.Lit(Rgb(255, 255, 255)), {-0.45f, 0, -0.08f}, {0.16f, 0.36f, 0.02f});
    // The cone is turned a quarter so that its tip points to +x. The shaft below runs to 0.32,
    // slightly into the head, so no gap shows between them.
    Piece(title, k.cone, k.Lit(Rgb(255, 255, 255)), {0.45f, 0, -0.08f}, {0.3f, 0.3f, 0.02f})
        ->transform()->SetLocalEulerAngles({0, 0, -90});
    Block(title, -0.2f, 0.32f, -0.05f, 0.05f, -0.08f, 0.02f, Rgb(255, 255, 255));
    return title;
}

}  // namespace meadow
