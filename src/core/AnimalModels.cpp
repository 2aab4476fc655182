/*
 * Builds the animals of the merge levels from primitive meshes and dresses a game object with one.
 * A table holds one look per level, and Build turns a look into a tree of named bones (Body, Head,
 * Tail, wings, ears, legs) with coloured parts hung on them. The dress callback then shrinks the
 * model to its patch and adds shadow, rank rings, highlight, badge, clips and collider size. The
 * clips find bones by name and skip those an animal lacks, so two clips serve the whole table.
 * Meshes and materials come from a Kit that caches them by colour and is shared by the animals of
 * one callback.
 */
#include "core/AnimalModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animation.h"
#include "platform/render/Billboard.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextMesh.h"

namespace meadow {
namespace {

using Plan = AnimalLook::Plan;
using Ears = AnimalLook::Ears;
using Snout = AnimalLook::Snout;
using Tail = AnimalLook::Tail;
using Pattern = AnimalLook::Pattern;
using X = AnimalLook::Extra;

constexpr Color Rgb(int r, int g, int b) { return Color::Bytes(r, g, b); }
// Lives in the same bit mask as the public extras, so bit 20 must stay free there; an extra given
// that bit would also grow this mane.
constexpr uint32_t Ruff = 1u << 20;  // a lion's round mane (kept out of the public list)

AnimalLook Make(const char* name, Plan plan, Color body, Color accent, Color marks, Ears ears, Snout snout,
                Tail tail, Pattern pattern, uint32_t extras, float size, Vector3 torso, float legLength,
                float head, Color glow = Color(1, 0.95f, 0.6f, 1)) {
    AnimalLook l;
    l.name = name;
    l.plan = plan;
    l.body = body;
    l.accent = accent;
    l.marks = marks;
    l.ears = ears;
    l.snout = snout;
    l.tail = tail;
    l.pattern = pattern;
    l.extras = extras;
    // The looks are drawn to a common scale; on the phone-sized field they read
    // better a third larger.
    l.size = size * 1.35f;
    l.torso = torso;
    l.legLength = legLength;
    l.head = head;
    l.glow = glow;
    return l;
}

// Row order is level order: Look reads row level - 1, so inserting a row shifts the animals after
// it. Too many rows fail to compile, but too few would compile and leave default looks at the end.
// The table is built once, on the first call, and references into it stay valid from then on.
const std::array<AnimalLook, AnimalModels::LevelCount>& Table() {
    static const std::array<AnimalLook, AnimalModels::LevelCount> table = {
        Make("Chick", Plan::Bird, Rgb(255, 214, 64), Rgb(255, 150, 40), Rgb(255, 150, 40), Ears::None, Snout::Beak,
             Tail::Feather, Pattern::None, X::Comb | X::Wings, 0.62f, {0.62f, 0.6f, 0.62f}, 0.14f, 0.56f),
        Make("Bunny", Plan::Quadruped, Rgb(250, 246, 240), Rgb(255, 182, 193), Rgb(235, 225, 215), Ears::Long,
             Snout::Muzzle, Tail::Stub, Pattern::None, 0, 0.64f, {0.56f, 0.52f, 0.68f}, 0.16f, 0.54f),
        Make("Piglet", Plan::Quadruped, Rgb(255, 176, 190), Rgb(240, 130, 150), Rgb(220, 120, 140), Ears::Pointy,
             Snout::Pig, Tail::Curly, Pattern::None, 0, 0.68f, {0.66f, 0.56f, 0.8f}, 0.18f, 0.52f),
        Make("Lamb", Plan::Quadruped, Rgb(252, 250, 244), Rgb(70, 62, 60), Rgb(70, 62, 60), Ears::Floppy,
             Snout::Muzzle, Tail::Stub, Pattern::Wool, 0, 0.7f, {0.66f, 0.58f, 0.82f}, 0.22f, 0.46f),
        Make("Puppy", Plan::Quadruped, Rgb(222, 170, 110), Rgb(255, 236, 210), Rgb(120, 80, 50), Ears::Floppy,
             Snout::Muzzle, Tail::Long, Pattern::Belly, 0, 0.72f, {0.56f, 0.52f, 0.86f}, 0.22f, 0.52f),
        Make("Kitten", Plan::Quadruped, Rgb(255, 160, 80), Rgb(255, 240, 225), Rgb(210, 110, 40), Ears::Pointy,
             Snout::Muzzle, Tail::Long, Pattern::Stripes, X::Whiskers, 0.72f, {0.5f, 0.48f, 0.84f}, 0.22f, 0.5f),
        Make("Duckling", Plan::Bird, Rgb(250, 250, 250), Rgb(255, 160, 40), Rgb(255, 160, 40), Ears::None,
             Snout::Beak, Tail::Feather, Pattern::None, X::Wings, 0.76f, {0.62f, 0.55f, 0.86f}, 0.16f, 0.46f),
        Make("Fox", Plan::Quadruped, Rgb(240, 120, 40), Rgb(255, 246, 236), Rgb(60, 40, 35), Ears::Pointy,
             Snout::Muzzle, Tail::Fluffy, Pattern::Belly, 0, 0.78f, {0.52f, 0.5f, 0.92f}, 0.26f, 0.5f),
        Make("Panda", Plan::Quadruped, Rgb(250, 250, 250), Rgb(250, 250, 250), Rgb(40, 40, 45), Ears::Round,
             Snout::Muzzle, Tail::Stub, Pattern::Panda, 0, 0.82f, {0.8f, 0.7f, 0.9f}, 0.22f, 0.6f),
        Make("Cow", Plan::Quadruped, Rgb(252, 252, 248), Rgb(255, 180, 180), Rgb(50, 45, 45), Ears::Floppy,
             Snout::Wide, Tail::Long, Pattern::Spots, X::Horns, 0.84f, {0.76f, 0.66f, 1.1f}, 0.32f, 0.52f),
        Make("Pony", Plan::Quadruped, Rgb(170, 110, 70), Rgb(240, 220, 200), Rgb(70, 45, 35), Ears::Pointy,
             Snout::Long, Tail::Long, Pattern::None, X::Mane, 0.86f, {0.6f, 0.6f, 1.1f}, 0.42f, 0.46f),
        Make("Penguin", Plan::Bird, Rgb(50, 58, 80), Rgb(255, 255, 255), Rgb(255, 170, 40), Ears::None,
             Snout::Beak, Tail::Stub, Pattern::Belly, X::Wings, 0.86f, {0.62f, 0.92f, 0.6f}, 0.1f, 0.5f),
        Make("Koala", Plan::Quadruped, Rgb(160, 165, 175), Rgb(235, 235, 240), Rgb(60, 60, 70), Ears::Round,
             Snout::Muzzle, Tail::None, Pattern::Belly, 0, 0.86f, {0.7f, 0.66f, 0.8f}, 0.22f, 0.66f),
        Make("Raccoon", Plan::Quadruped, Rgb(140, 135, 135), Rgb(235, 230, 225), Rgb(50, 45, 45), Ears::Pointy,
             Snout::Muzzle, Tail::Fluffy, Pattern::Mask, X::Whiskers, 0.88f, {0.62f, 0.56f, 0.9f}, 0.24f, 0.54f),
        Make("Fawn", Plan::Quadruped, Rgb(196, 130, 80), Rgb(255, 240, 220), Rgb(255, 250, 240), Ears::Pointy,
             Snout::Muzzle, Tail::Stub, Pattern::Spots, X::Antlers, 0.9f, {0.56f, 0.56f, 1.0f}, 0.46f, 0.46f),
        Make("Bear", Plan::Quadruped, Rgb(140, 90, 60), Rgb(210, 170, 130), Rgb(80, 50, 35), Ears::Round,
             Snout::Muzzle, Tail::Stub, Pattern::Belly, 0, 0.95f, {0.9f, 0.78f, 1.1f}, 0.3f, 0.6f),
        Make("Tiger", Plan::Quadruped, Rgb(250, 150, 40), Rgb(255, 248, 240), Rgb(40, 30, 30), Ears::Round,
             Snout::Muzzle, Tail::Long, Pattern::Stripes, X::Whiskers, 0.96f, {0.66f, 0.6f, 1.16f}, 0.34f, 0.56f),
        Make("Lion", Plan::Quadruped, Rgb(240, 190, 90), Rgb(255, 235, 190), Rgb(180, 90, 40), Ears::Round,
             Snout::Muzzle, Tail::Long, Pattern::None, Ruff, 0.98f, {0.68f, 0.62f, 1.16f}, 0.36f, 0.58f),
        Make("Zebra", Plan::Quadruped, Rgb(252, 252, 252), Rgb(60, 60, 60), Rgb(30, 30, 35), Ears::Pointy,
             Snout::Long, Tail::Long, Pattern::Stripes, X::Mane, 1.0f, {0.6f, 0.62f, 1.14f}, 0.46f, 0.46f),
        Make("Giraffe", Plan::Quadruped, Rgb(250, 200, 90), Rgb(255, 240, 200), Rgb(170, 100, 50), Ears::Pointy,
             Snout::Long, Tail::Long, Pattern::Spots, X::LongNeck | X::Ossicones, 1.0f, {0.6f, 0.6f, 0.96f}, 0.56f,
             0.42f),
        Make("Elephant", Plan::Quadruped, Rgb(150, 160, 180), Rgb(255, 200, 210), Rgb(235, 235, 225), Ears::Big,
             Snout::Trunk, Tail::Long, Pattern::None, 0, 1.06f, {0.96f, 0.86f, 1.2f}, 0.4f, 0.68f),
        Make("Hippo", Plan::Quadruped, Rgb(170, 140, 190), Rgb(255, 190, 200), Rgb(120, 90, 140), Ears::Round,
             Snout::Wide, Tail::Stub, Pattern::None, 0, 1.08f, {1.0f, 0.8f, 1.26f}, 0.26f, 0.66f),
        Make("Rhino", Plan::Quadruped, Rgb(130, 140, 150), Rgb(190, 195, 205), Rgb(250, 245, 230), Ears::Pointy,
             Snout::Wide, Tail::Stub, Pattern::None, X::Horn, 1.1f, {0.96f, 0.82f, 1.28f}, 0.32f, 0.62f),
        Make("Polar Bear", Plan::Quadruped, Rgb(245, 250, 255), Rgb(230, 240, 250), Rgb(60, 70, 90), Ears::Round,
             Snout::Muzzle, Tail::Stub, Pattern::None, X::Sparkles, 1.12f, {0.96f, 0.8f, 1.24f}, 0.32f, 0.6f),
        Make("Unicorn", Plan::Quadruped, Rgb(255, 245, 252), Rgb(255, 200, 230), Rgb(255, 210, 90), Ears::Pointy,
             Snout::Long, Tail::Fluffy, Pattern::None, X::Horn | X::Mane | X::Glow | X::Sparkles, 1.12f,
             {0.6f, 0.6f, 1.1f}, 0.46f, 0.46f, Rgb(255, 150, 220)),
        Make("Pegasus", Plan::Quadruped, Rgb(225, 240, 255), Rgb(180, 215, 255), Rgb(255, 215, 110), Ears::Pointy,
             Snout::Long, Tail::Fluffy, Pattern::None, X::Mane | X::Wings | X::BigWings | X::Glow, 1.14f,
             {0.6f, 0.6f, 1.1f}, 0.46f, 0.46f, Rgb(140, 200, 255)),
        Make("Griffin", Plan::Quadruped, Rgb(230, 170, 60), Rgb(255, 250, 240), Rgb(255, 190, 40), Ears::Pointy,
             Snout::Beak, Tail::Long, Pattern::Belly, X::Wings | X::BigWings | X::Glow, 1.16f, {0.66f, 0.62f, 1.1f},
             0.36f, 0.56f, Rgb(255, 220, 110)),
        Make("Phoenix", Plan::Bird, Rgb(240, 60, 40), Rgb(255, 200, 50), Rgb(255, 150, 30), Ears::None, Snout::Beak,
             Tail::Flame, Pattern::None, X::Wings | X::BigWings | X::Comb | X::Glow | X::Sparkles, 1.16f,
             {0.7f, 0.8f, 0.9f}, 0.22f, 0.5f, Rgb(255, 140, 40)),
        Make("Dragon", Plan::Quadruped, Rgb(70, 190, 110), Rgb(250, 230, 150), Rgb(40, 120, 80), Ears::Pointy,
             Snout::Long, Tail::Long, Pattern::Belly, X::Horns | X::Spikes | X::Wings | X::BigWings | X::Glow, 1.2f,
             {0.76f, 0.66f, 1.24f}, 0.34f, 0.56f, Rgb(140, 255, 170)),
        Make("Celestial Qilin", Plan::Quadruped, Rgb(130, 110, 240), Rgb(255, 225, 120), Rgb(255, 205, 70),
             Ears::Pointy, Snout::Long, Tail::Fluffy, Pattern::Belly,
             X::Antlers | X::Mane | X::Halo | X::Glow | X::Sparkles | X::Spikes, 1.22f, {0.66f, 0.64f, 1.16f}, 0.46f,
             0.5f, Rgb(255, 230, 120)),
    };
    return table;
}

// Turns its object about y (the halo of the top level).
class Spinner : public Component {
public:
    float degreesPerSecond = 60;
    // Scaling by the frame time keeps the speed independent of the frame rate; 60 degrees a second
    // is one turn in six seconds.
    void Update() override { transform()->Rotate(Vector3::Up(), degreesPerSecond * Time::deltaTime(), Space::Self); }
};

// Shared meshes and materials of one registration.
struct Kit {
    // The sphere has radius 0.5, so a part's scale is directly its width, height and depth. The
    // cylinder, cone and discs follow the same rule.
    std::shared_ptr<Mesh> sphere = Primitives::UVSphere(0.5f, 18, 12);
    // A coarser sphere for small parts such as eyes and nostrils, where the missing segments don't
    // show; Ball chooses between the two.
    std::shared_ptr<Mesh> smallSphere = Primitives::UVSphere(0.5f, 10, 8);
    std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 12);
    std::shared_ptr<Mesh> cone = Primitives::Cone(0.5f, 1.0f, 12);
    // Two units tall, unlike the other meshes, so code that scales it halves the wanted length.
    std::shared_ptr<Mesh> capsule = Primitives::Capsule(0.5f, 2.0f, 12, 4);
    std::shared_ptr<Mesh> box = Primitives::Box();
    // Dark in the middle and clear at the rim, which gives the soft edge without a texture.
    std::shared_ptr<Mesh> shadowDisc = Primitives::Disc(0.5f, 24, Color(0.1f, 0.2f, 0.05f, 0.38f), Color(0, 0, 0, 0));
    std::shared_ptr<Mesh> quad = Primitives::Quad(1, 1);
    std::map<uint64_t, std::shared_ptr<Material>> materials;
    std::shared_ptr<Material> shadow;
    std::map<uint32_t, std::shared_ptr<Material>> badges;

    // Returns one shared material per colour, or per colour and glow pair for outlined coats.
    // Parts that ask for the same pair get the same object, so changing it later would recolour
    // the other parts that use it.
    std::shared_ptr<Material> Mat(Color c, const AnimalLook* glowOf = nullptr) {
        // The low 32 bits hold the colour and the high 32 the glow. Bit 63 is set for outlined
        // materials, so a glow whose bits are all zero still gets a key different from the plain
        // colour.
        uint64_t key = uint64_t(c.ToRGBA8()) | (glowOf ? uint64_t(glowOf->glow.ToRGBA8()) << 32 | 1ull << 63 : 0);
        // The map inserts a null entry for a new key, and filling it through this reference stores
        // the material.
        auto& m = materials[key];
        if (!m) {
            m = Material::Create(ShaderKind::VertexLit, c);
            m->name = "Animal";
            if (glowOf) {
                m->EnableKeyword("_GLOWSET_OPEN");
                m->SetColor("_GlowColor", glowOf->glow);
                m->SetFloat("_OutlineWidth", 0.035f);
            }
        }
        return m;
    }
    // A soft ring: clear in the middle, the colour at the rim.
    std::map<uint32_t, std::shared_ptr<Mesh>> rings;
    std::shared_ptr<Mesh> RingMesh(Color c) {
        auto& m = rings[c.ToRGBA8()];
        // Both colours differ only in alpha, so the disc fades inwards without a change of hue.
        if (!m) m = Primitives::Disc(0.5f, 32, c.WithAlpha(0.0f), c.WithAlpha(0.75f));
        return m;
    }
    // One white, alpha-blended material for the shadow, the rank rings and the highlight. Their
    // colours come from the vertices of their discs, so a tint set here would change all of them.
    std::shared_ptr<Material> Shadow() {
        if (!shadow) {
            shadow = Material::Create(ShaderKind::Unlit, Color::White());
            shadow->blend = BlendMode::Alpha;
            shadow->renderQueue = 2600;
            shadow->name = "BlobShadow";
        }
        return shadow;
    }
    std::shared_ptr<Material> Badge(Color c) {
        auto& m = badges[c.ToRGBA8()];
        if (!m) {
            m = Material::Create(ShaderKind::Unlit, c);
            m->blend = BlendMode::Alpha;
            m->renderQueue = 2990;
            // The badge is drawn on a square quad and the circle texture makes it round. Without a
            // circle sprite the material keeps just its colour.
            if (auto circle = ShapeTextures::Circle()) m->SetMainTexture(circle->texture);
            m->name = "Badge";
        }
        return m;
    }
};

// The model being built: its look, kit and the materials of its coat.
struct Builder {
    // Kit and look are held by reference, so a Builder must not outlive them. Build makes one on
    // the stack for each model.
    Kit& kit;
    const AnimalLook& look;
    bool glow;

    // An empty pivot that the clips turn. Its name is the link to WalkClip and IdleClip: a renamed
    // bone simply stops moving, with no error.
    GameObject* Bone(GameObject* parent, const char* name, Vector3 position) const {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(position);
        return go;
    }
    // A shaded part; coat parts of glowing levels get the outline.
    GameObject* Part(GameObject* parent, const std::shared_ptr<Mesh>& mesh, Color c, Vector3 position, Vector3 scale,
                     Quaternion rotation = Quaternion::Identity(), bool coat = false) const {
        GameObject* go = GameObject::Create("Part", parent);
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalRotation(rotation);
        go->transform()->SetLocalScale(scale);
        // The outline needs both a coat part and a glowing look, so eyes, noses and hooves stay
        // plain even on a glowing animal.
        go->AddComponent<MeshRenderer>(mesh, kit.Mat(c, coat && glow ? &look : nullptr));
        return go;
    }
    GameObject* Ball(GameObject* parent, Color c, Vector3 position, Vector3 scale, bool coat = false,
                     Quaternion rotation = Quaternion::Identity()) const {
        // Tested in model units, before the model's own scale, and on all three axes. A long thin
        // ball such as a rabbit's ear therefore keeps the finer sphere.
        bool small = scale.x < 0.2f && scale.y < 0.2f && scale.z < 0.2f;
        return Part(parent, small ? kit.smallSphere : kit.sphere, c, position, scale, rotation, coat);
    }
    // A capsule of `length` and `width` from `position` along `direction`.
    GameObject* Stick(GameObject* parent, Color c, Vector3 from, Vector3 direction, float length, float width,
                      bool coat = false) const {
        Vector3 d = direction.Normalized();
        Quaternion q = Quaternion::FromToRotation(Vector3::Up(), d);
        // The capsule mesh is 2 units tall, so half the length is the right scale: a length of
        // 0.42 gives 0.21. The centre lies half a length along the direction, which leaves one end
        // at `from`.
        return Part(parent, kit.capsule, c, from + d * (length * 0.5f), {width, length * 0.5f, width}, q, coat);
    }
    // Like Stick but with a cone, whose mesh is 1 unit tall, so the length is used whole. The base
    // stays at the given point and the tip points along the direction.
    GameObject* Spike(GameObject* parent, Color c, Vector3 base, Vector3 direction, float length, float width,
                      bool coat = false) const {
        Vector3 d = direction.Normalized();
        Quaternion q = Quaternion::FromToRotation(Vector3::Up(), d);
        return Part(parent, kit.cone, c, base + d * (length * 0.5f), {width, length, width}, q, coat);
    }

    // A point on the torso's surface (an ellipsoid of size `t`) along `dir`, and the surface normal there.
    static Vector3 OnEllipsoid(Vector3 t, Vector3 dir, Vector3& normal) {
        Vector3 a = t * 0.5f;
        Vector3 d = dir.Normalized();
        float k = 1.0f / std::sqrt((d.x * d.x) / (a.x * a.x) + (d.y * d.y) / (a.y * a.y) + (d.z * d.z) / (a.z * a.z));
        Vector3 p = d * k;
        // The gradient of the ellipsoid equation. On a stretched torso it differs from the
        // direction to the point, and marks turned by that direction would cut into the surface.
        normal = Vector3{p.x / (a.x * a.x), p.y / (a.y * a.y), p.z / (a.z * a.z)}.Normalized();
        return p;
    }
    // A flat mark lying on the torso, `scale` = (across, along, thickness).
    void Mark(GameObject* body, Vector3 t, Vector3 dir, Vector3 scale, Color c, float upTwist = 0) const {
        Vector3 n;
        Vector3 p = OnEllipsoid(t, dir, n);
        // Turns the ball's z axis along the normal, which is why the third scale value is the
        // thickness.
        Quaternion q = Quaternion::LookRotation(n, Vector3::Up());
        if (upTwist != 0) q = q * Quaternion::Euler(0, 0, upTwist);
        // Half the thickness lies on each side of the centre. Sinking it by 0.3 leaves 0.2 of the
        // thickness above the coat, so the edges blend into the body.
        Ball(body, c, p - n * (scale.z * 0.3f), scale, false, q);
    }

    // Spread, height and forward are fractions of the head size h, so the face keeps its
    // proportions on larger heads. With h = 0.5 and a spread of 0.2 the eyes sit at x = -0.1 and
    // 0.1. sizeK enlarges the eyeballs without moving them.
    void Eyes(GameObject* head, float h, float spread, float height, float forward, float sizeK = 1) const {
        for (int s = -1; s <= 1; s += 2) {
            Vector3 e{float(s) * h * spread, h * height, h * forward};
            Ball(head, Rgb(30, 28, 36), e, Vector3{0.16f, 0.18f, 0.1f} * (h * sizeK));
            // A small white highlight up, outward and in front of the eye's centre, so it isn't
            // buried inside the dark ball.
            Ball(head, Color::White(), e + Vector3{float(s) * 0.02f * h, 0.04f * h, 0.05f * h * sizeK},
                 Vector3::One() * (0.055f * h * sizeK));
        }
    }

    // Builds the face around the head bone's origin: skull, markings, eyes and cheeks, then snout,
    // ears and crown. Positions and sizes are fractions of h.
    void Head(GameObject* head) const {
        const float h = look.head;
        const bool bird = look.plan == Plan::Bird;
        Ball(head, look.body, {}, {h, h * 0.92f, h * 0.95f}, true);

        // Markings of the face.
        if (look.pattern == Pattern::Panda) {
            // The patches reach forward to 0.36h + 0.07h = 0.43h, and the eyes to 0.42h + 0.05h =
            // 0.47h. The eyes therefore stand out of the patches; deeper patches would swallow
            // them.
            for (int s = -1; s <= 1; s += 2)
                Ball(head, look.marks, {float(s) * h * 0.2f, h * 0.08f, h * 0.36f}, {h * 0.26f, h * 0.3f, h * 0.14f},
                     false, Quaternion::Euler(0, 0, float(s) * -25.0f));
        }
        // The front of the mask lies at 0.45h, just behind the front of the eyes at 0.47h.
        if (look.pattern == Pattern::Mask)
            Ball(head, look.marks, {0, h * 0.1f, h * 0.3f}, {h * 0.86f, h * 0.26f, h * 0.3f});
        if (look.pattern == Pattern::Wool) {
            Ball(head, Rgb(252, 250, 244), {0, h * 0.42f, -h * 0.05f}, {h * 0.6f, h * 0.36f, h * 0.6f});
        }
        Eyes(head, h, 0.2f, 0.1f, 0.42f, bird ? 1.1f : 1.0f);
        // Pink cheeks for small animals. The size compared is the enlarged one from Make: Lamb
        // with 0.7 * 1.35 = 0.945 gets them, Puppy with 0.972 doesn't.
        if (!bird && look.size < 0.95f && !(look.extras & X::Glow))
            for (int s = -1; s <= 1; s += 2)
                Ball(head, Rgb(255, 150, 160), {float(s) * h * 0.3f, -h * 0.1f, h * 0.35f},
                     {h * 0.14f, h * 0.08f, h * 0.05f});

        Snout(head, h);
        Ears(head, h);
        Crown(head, h);
    }

    void Snout(GameObject* head, float h) const {
        const Color nose = Rgb(45, 35, 40);
        switch (look.snout) {
            case Snout::None: break;
            case Snout::Beak: {
                // Birds take the accent colour. Griffin, a beaked quadruped, takes the marks
                // colour because its accent is the near-white of its belly.
                Color c = look.plan == Plan::Bird ? look.accent : look.marks;
                Spike(head, c, {0, -h * 0.02f, h * 0.36f}, {0, -0.15f, 1}, h * 0.36f, h * 0.26f);
                break;
            }
            case Snout::Pig: {
                // Lays the cylinder on its side so that its flat end faces forward. The mesh's y
                // axis becomes depth, so the scale reads width 0.36h, depth 0.14h, height 0.28h.
                Quaternion q = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
                Part(head, kit.cylinder, look.accent, {0, -h * 0.08f, h * 0.46f}, {h * 0.36f, h * 0.14f, h * 0.28f}, q);
                // The flat end lies at 0.46h + 0.07h = 0.53h, so nostrils centred at 0.54h show on
                // it.
                for (int s = -1; s <= 1; s += 2)
                    Ball(head, Rgb(170, 80, 100), {float(s) * h * 0.07f, -h * 0.08f, h * 0.54f},
                         Vector3::One() * (h * 0.07f));
                break;
            }
            case Snout::Muzzle: {
                Color c = look.pattern == Pattern::Wool ? look.accent : look.accent;
                Ball(head, c, {0, -h * 0.15f, h * 0.36f}, {h * 0.46f, h * 0.32f, h * 0.34f});
                // The muzzle ends at 0.53h and the nose reaches 0.57h, which keeps the nose
                // visible.
                Ball(head, nose, {0, -h * 0.07f, h * 0.52f}, {h * 0.15f, h * 0.1f, h * 0.1f});
                break;
            }
            case Snout::Long: {
                // The long snout is coat, so it shares the outline on glowing animals; the tip and
                // nostrils on it are plain parts.
                Ball(head, look.body, {0, -h * 0.16f, h * 0.42f}, {h * 0.56f, h * 0.5f, h * 0.8f}, true);
                Ball(head, look.accent, {0, -h * 0.22f, h * 0.76f}, {h * 0.46f, h * 0.34f, h * 0.2f});
                for (int s = -1; s <= 1; s += 2)
                    Ball(head, nose, {float(s) * h * 0.1f, -h * 0.16f, h * 0.84f}, Vector3::One() * (h * 0.06f));
                break;
            }
            case Snout::Trunk: {
                Ball(head, look.body, {0, -h * 0.12f, h * 0.42f}, {h * 0.36f, h * 0.34f, h * 0.36f}, true);
                // Two sticks form the bent trunk. The second starts a little before the first one
                // ends, which hides the joint. It ends near y = -0.74h and z = 0.95h, where the
                // ball of the tip sits, so moving one stick means moving the parts after it.
                Stick(head, look.body, {0, -h * 0.16f, h * 0.5f}, {0, -0.55f, 1}, h * 0.45f, h * 0.24f, true);
                Stick(head, look.body, {0, -h * 0.36f, h * 0.82f}, {0, -1, 0.35f}, h * 0.4f, h * 0.19f, true);
                Ball(head, look.accent, {0, -h * 0.72f, h * 0.95f}, Vector3::One() * (h * 0.16f));
                // Tusks.
                for (int s = -1; s <= 1; s += 2)
                    Spike(head, look.marks, {float(s) * h * 0.17f, -h * 0.32f, h * 0.4f}, {float(s) * 0.2f, -0.3f, 1},
                          h * 0.3f, h * 0.09f);
                break;
            }
            case Snout::Wide: {
                Ball(head, look.accent, {0, -h * 0.2f, h * 0.38f}, {h * 0.8f, h * 0.5f, h * 0.52f});
                for (int s = -1; s <= 1; s += 2)
                    Ball(head, nose, {float(s) * h * 0.16f, -h * 0.08f, h * 0.62f}, Vector3::One() * (h * 0.08f));
                break;
            }
        }
        if (look.extras & X::Whiskers) {
            for (int s = -1; s <= 1; s += 2)
                for (int k = 0; k < 2; ++k) {
                    // Two thin bars on each side, tilted by 8 degrees one way and the other;
                    // multiplying by s mirrors the fan between the sides.
                    Quaternion q = Quaternion::Euler(0, 0, float(s) * (k == 0 ? 8.0f : -8.0f));
                    Part(head, kit.box, Rgb(60, 50, 50), {float(s) * h * 0.36f, -h * (0.1f + 0.06f * float(k)), h * 0.44f},
                         {h * 0.32f, h * 0.015f, h * 0.015f}, q);
                }
        }
    }

    // Makes a bone at the root of each ear and hangs the shapes on it, so the clips swing an ear
    // from where it joins the head. The factor sx mirrors positions and angles for the left (-1)
    // and right (1) side.
    void Ears(GameObject* head, float h) const {
        // A panda's ears are dark inside and out, so both colours come from the marks.
        Color inner = look.pattern == Pattern::Panda ? look.marks : look.accent;
        Color outer = look.pattern == Pattern::Panda ? look.marks : look.body;
        for (int s = -1; s <= 1; s += 2) {
            const float sx = float(s);
            switch (look.ears) {
                case Ears::None: break;
                case Ears::Round: {
                    GameObject* ear = Bone(head, s < 0 ? "EarL" : "EarR", {sx * h * 0.34f, h * 0.36f, -h * 0.04f});
                    Ball(ear, outer, {}, {h * 0.34f, h * 0.34f, h * 0.12f}, true);
                    // Its front is at 0.075h and the outer ear's at 0.06h, so the inner colour
                    // shows from the front.
                    Ball(ear, inner, {0, 0, h * 0.04f}, {h * 0.2f, h * 0.2f, h * 0.07f});
                    break;
                }
                case Ears::Pointy: {
                    GameObject* ear = Bone(head, s < 0 ? "EarL" : "EarR", {sx * h * 0.27f, h * 0.34f, -h * 0.02f});
                    Quaternion q = Quaternion::Euler(0, 0, sx * -18.0f);
                    Part(ear, kit.cone, outer, {sx * h * 0.04f, h * 0.14f, 0}, {h * 0.28f, h * 0.34f, h * 0.14f}, q, true);
                    Part(ear, kit.cone, inner, {sx * h * 0.04f, h * 0.12f, h * 0.04f}, {h * 0.16f, h * 0.24f, h * 0.06f}, q);
                    break;
                }
                case Ears::Long: {
                    GameObject* ear = Bone(head, s < 0 ? "EarL" : "EarR", {sx * h * 0.16f, h * 0.38f, -h * 0.06f});
                    Quaternion q = Quaternion::Euler(-8, 0, sx * -10.0f);
                    // The ball's centre is 0.36h above the bone and its height 0.78h, so the ear's
                    // lower end stays in the skull when it swings.
                    Ball(ear, outer, {sx * h * 0.06f, h * 0.36f, 0}, {h * 0.22f, h * 0.78f, h * 0.12f}, true, q);
                    Ball(ear, inner, {sx * h * 0.06f, h * 0.36f, h * 0.04f}, {h * 0.12f, h * 0.6f, h * 0.06f}, false, q);
                    break;
                }
                case Ears::Floppy: {
                    GameObject* ear = Bone(head, s < 0 ? "EarL" : "EarR", {sx * h * 0.38f, h * 0.22f, -h * 0.04f});
                    Quaternion q = Quaternion::Euler(0, 0, sx * 28.0f);
                    // Hanging ears use the marks colour rather than the body's, except on a woolly
                    // animal, which takes the accent.
                    Color c = look.pattern == Pattern::Wool ? look.accent : look.marks;
                    Ball(ear, c, {sx * h * 0.08f, -h * 0.14f, 0}, {h * 0.22f, h * 0.46f, h * 0.12f}, true, q);
                    break;
                }
                case Ears::Big: {
                    GameObject* ear = Bone(head, s < 0 ? "EarL" : "EarR", {sx * h * 0.42f, h * 0.1f, -h * 0.12f});
                    Ball(ear, outer, {sx * h * 0.18f, 0, 0}, {h * 0.14f, h * 0.9f, h * 0.8f}, true,
                         Quaternion::Euler(0, sx * -20.0f, 0));
                    Ball(ear, look.accent, {sx * h * 0.2f, 0, h * 0.05f}, {h * 0.08f, h * 0.66f, h * 0.58f}, false,
                         Quaternion::Euler(0, sx * -20.0f, 0));
                    break;
                }
            }
        }
    }

    // Adds what grows on the head. The flags are tested one by one, so an animal may have several,
    // as the top level does with antlers, mane and halo. Changes in height here also concern the
    // allowances in TopOf, which places the badge.
    void Crown(GameObject* head, float h) const {
        const Color horn = Rgb(250, 240, 215);
        if (look.extras & X::Comb) {
            // Tells a yellow bird from a red one by its body colour. Chick has red 1.0 and green
            // 0.84, so its tuft matches the body; Phoenix has green 0.24 and gets the accent.
            Color c = look.plan == Plan::Bird && look.body.r > 0.9f && look.body.g > 0.7f ? look.body : look.accent;
            Ball(head, c, {0, h * 0.5f, 0}, {h * 0.14f, h * 0.28f, h * 0.2f}, false, Quaternion::Euler(-20, 0, 0));
            Ball(head, c, {0, h * 0.48f, -h * 0.12f}, {h * 0.12f, h * 0.22f, h * 0.16f}, false, Quaternion::Euler(-45, 0, 0));
        }
        if (look.extras & X::Horns) {
            Color c = look.extras & X::Glow ? look.accent : horn;
            for (int s = -1; s <= 1; s += 2)
                Spike(head, c, {float(s) * h * 0.26f, h * 0.34f, -h * 0.08f}, {float(s) * 0.6f, 1, -0.2f}, h * 0.32f,
                      h * 0.12f);
        }
        if (look.extras & X::Horn) {
            // A long snout puts the horn on the forehead, as on Unicorn. Otherwise it stands near
            // the tip of the snout, as on Rhino.
            if (look.snout == Snout::Long)
                Spike(head, look.marks, {0, h * 0.4f, h * 0.22f}, {0, 1, 0.5f}, h * 0.7f, h * 0.14f);
            else
                Spike(head, look.marks, {0, h * 0.08f, h * 0.58f}, {0, 1, 0.35f}, h * 0.5f, h * 0.2f);
        }
        if (look.extras & X::Antlers) {
            Color c = look.extras & X::Glow ? look.marks : Rgb(150, 100, 60);
            for (int s = -1; s <= 1; s += 2) {
                float sx = float(s);
                Vector3 base{sx * h * 0.2f, h * 0.38f, -h * 0.05f};
                Stick(head, c, base, {sx * 0.4f, 1, -0.1f}, h * 0.55f, h * 0.07f);
                // The side branches start on the main beam, which is 0.55h long: one at 0.3h and
                // one at 0.52h, just under the tip. Both repeat the beam's direction, so a change
                // of its tilt must be made in all three places.
                Vector3 mid = base + Vector3{sx * 0.4f, 1, -0.1f}.Normalized() * (h * 0.3f);
                Stick(head, c, mid, {sx * 1.0f, 0.6f, 0.2f}, h * 0.28f, h * 0.055f);
                Vector3 top = base + Vector3{sx * 0.4f, 1, -0.1f}.Normalized() * (h * 0.52f);
                Stick(head, c, top, {sx * 0.2f, 0.8f, 0.6f}, h * 0.22f, h * 0.05f);
            }
        }
        if (look.extras & X::Ossicones) {
            for (int s = -1; s <= 1; s += 2) {
                Stick(head, look.body, {float(s) * h * 0.12f, h * 0.36f, -h * 0.05f}, {float(s) * 0.15f, 1, 0},
                      h * 0.3f, h * 0.08f);
                // The stalk ends near x = 0.16h and y = 0.66h; the knob's centre is put there by
                // hand and must follow the stalk.
                Ball(head, look.marks, {float(s) * h * 0.17f, h * 0.68f, -h * 0.05f}, Vector3::One() * (h * 0.13f));
            }
        }
        if (look.extras & X::Mane) {
            Color c = look.extras & X::Glow ? look.accent : look.marks;
            // Four tufts step down and back behind the skull, from y = 0.42h, z = -0.22h to y =
            // -0.06h, z = -0.7h, each leaning 10 degrees more than the one before.
            for (int i = 0; i < 4; ++i)
                Ball(head, c, {0, h * (0.42f - 0.16f * float(i)), -h * (0.22f + 0.16f * float(i))},
                     {h * 0.2f, h * 0.36f, h * 0.3f}, false, Quaternion::Euler(-30.0f - 10.0f * float(i), 0, 0));
        }
        if (look.extras & Ruff) {
            // A disc half as wide again as the head. Its front lies at -0.18h + 0.35h = 0.17h,
            // well behind the eyes, so it frames the face without covering it.
            Ball(head, look.marks, {0, -h * 0.02f, -h * 0.18f}, {h * 1.5f, h * 1.45f, h * 0.7f}, true);
        }
        if (look.extras & X::Halo) {
            // The ring has a bone of its own so that the Spinner turns the beads and not the head.
            GameObject* halo = Bone(head, "Halo", {0, h * 1.0f, -h * 0.05f});
            halo->AddComponent<Spinner>();
            for (int i = 0; i < 12; ++i) {
                // Twelve beads, 30 degrees apart: bead 3 is at 90 degrees, x = 0 and z = 0.42h.
                float a = float(i) / 12.0f * 2.0f * Mathf::PI;
                Ball(halo, Rgb(255, 225, 90), {std::cos(a) * h * 0.42f, 0, std::sin(a) * h * 0.42f},
                     Vector3::One() * (h * 0.12f), true);
            }
        }
    }

    // Puts the coat's markings on the torso, whose size is t. Marks follow the surface through
    // OnEllipsoid, while larger areas are balls that overlap the torso and show where they stick
    // out. The mask belongs to the face and is made in Head.
    void Pattern(GameObject* body, Vector3 t) const {
        switch (look.pattern) {
            case Pattern::None:
            case Pattern::Mask: break;
            case Pattern::Belly: {
                // A bird stands upright, so its light area is pushed forward to the chest; on four
                // legs it is pushed down. The quadruped's patch reaches -0.14 - 0.37 = -0.51 of
                // the torso height, just past the torso's own -0.5, so it shows under the body.
                if (look.plan == Plan::Bird)
                    Ball(body, look.accent, {0, -t.y * 0.06f, t.z * 0.2f}, {t.x * 0.8f, t.y * 0.8f, t.z * 0.66f});
                else
                    Ball(body, look.accent, {0, -t.y * 0.14f, t.z * 0.1f}, {t.x * 0.78f, t.y * 0.74f, t.z * 0.82f});
                break;
            }
            case Pattern::Spots: {
                // Fixed directions rather than random ones, so an animal looks the same each time
                // it is built.
                static const Vector3 dirs[] = {{1, 0.4f, 0.3f},   {-1, 0.5f, -0.2f}, {0.6f, 0.8f, -0.5f},
                                               {-0.5f, 0.9f, 0.4f}, {1, 0.1f, -0.6f}, {-1, 0.0f, 0.6f},
                                               {0.1f, 1, 0.1f},    {0.7f, 0.5f, 0.9f}, {-0.7f, 0.4f, -0.9f}};
                // Uses the smaller of width and length to keep spots in proportion on a long body:
                // Cow has 0.76 * 0.34, about 0.26.
                float s = std::min(t.x, t.z) * 0.34f;
                for (const Vector3& d : dirs) Mark(body, t, d, {s, s * 0.85f, s * 0.3f}, look.marks);
                break;
            }
            case Pattern::Stripes: {
                // Five bands on each flank, spread from back to front, then three across the back.
                for (int k = -2; k <= 2; ++k)
                    for (int side = -1; side <= 1; side += 2)
                        Mark(body, t, {float(side), 0.45f, float(k) * 0.42f}, {t.x * 0.1f, t.y * 0.56f, t.x * 0.08f},
                             look.marks);
                for (int k = -1; k <= 1; ++k) Mark(body, t, {0, 1, float(k) * 0.45f}, {t.x * 0.7f, t.x * 0.09f, 0.04f}, look.marks);
                break;
            }
            case Pattern::Panda: {
                // A band 4 percent wider and higher than the torso and about a third of its
                // length, so it rings the body at the shoulders.
                Ball(body, look.marks, {0, t.y * 0.02f, t.z * 0.16f}, {t.x * 1.04f, t.y * 1.04f, t.z * 0.34f});
                break;
            }
            case Pattern::Wool: {
                // Twelve tufts over the sides, top, corners and rear. None points straight ahead
                // or straight down, where the head and the legs are.
                static const Vector3 dirs[] = {{1, 0.3f, 0},     {-1, 0.3f, 0},    {0, 1, 0},        {0.6f, 0.7f, 0.6f},
                                               {-0.6f, 0.7f, 0.6f}, {0.6f, 0.7f, -0.6f}, {-0.6f, 0.7f, -0.6f},
                                               {0, 0.3f, -1},    {0.8f, 0, 0.7f},  {-0.8f, 0, 0.7f}, {0.8f, 0, -0.7f},
                                               {-0.8f, 0, -0.7f}};
                for (const Vector3& d : dirs) {
                    Vector3 n;
                    Vector3 p = OnEllipsoid(t, d, n);
                    // Tufts are sunk by 0.06 to close the gaps at their base. On Lamb they are
                    // about 0.28 wide, which leaves some 0.08 standing out.
                    Ball(body, look.body, p - n * 0.06f, Vector3::One() * (t.x * 0.42f), true);
                }
                break;
            }
        }
        // Outside the switch, so spikes combine with the pattern above, such as a belly.
        if (look.extras & X::Spikes) {
            Color c = look.extras & X::Glow ? look.marks : look.accent;
            for (int k = -2; k <= 2; ++k) {
                Vector3 n;
                Vector3 p = OnEllipsoid(t, {0, 1, float(k) * 0.5f}, n);
                // The base is sunk by 0.02 to hide its flat underside against the curved back, and
                // the added -0.3 leans the spike towards the tail.
                Spike(body, c, p - n * 0.02f, n + Vector3{0, 0, -0.3f}, 0.16f, 0.11f);
            }
        }
    }

    // The tail bone sits at the torso's rear and the parts extend back from it along -z, so
    // turning the bone wags the whole tail. Sizes are in model units, not fractions of the body,
    // so a longer torso does not lengthen the tail.
    void TailPart(GameObject* tail) const {
        switch (look.tail) {
            case Tail::None: break;
            case Tail::Stub: Ball(tail, look.plan == Plan::Bird ? look.body : look.accent, {0, 0, -0.03f}, Vector3::One() * 0.17f, true); break;
            case Tail::Fluffy: {
                Color c = look.extras & X::Glow ? look.accent : look.body;
                Ball(tail, c, {0, 0.14f, -0.2f}, {0.24f, 0.24f, 0.5f}, true, Quaternion::Euler(-40, 0, 0));
                Ball(tail, look.extras & X::Glow ? look.marks : look.accent, {0, 0.3f, -0.38f}, Vector3::One() * 0.18f);
                break;
            }
            case Tail::Long: {
                Stick(tail, look.body, {0, 0, 0}, {0, -0.5f, -1}, 0.42f, 0.07f, true);
                Ball(tail, look.marks, {0, -0.2f, -0.4f}, {0.11f, 0.14f, 0.11f});
                break;
            }
            case Tail::Curly: {
                // Four balls at steps of 1.4 radians, about 80 degrees, round a circle of radius
                // 0.06. Each also moves 0.02 further back, which opens the circle into a curl.
                for (int i = 0; i < 4; ++i) {
                    float a = float(i) * 1.4f;
                    Ball(tail, look.body, {0, 0.05f + 0.06f * std::sin(a), -0.04f - 0.06f * std::cos(a) - 0.02f * float(i)},
                         Vector3::One() * 0.07f);
                }
                break;
            }
            case Tail::Feather: {
                for (int i = -1; i <= 1; ++i)
                    Spike(tail, look.body, {float(i) * 0.05f, 0.02f, 0}, {float(i) * 0.4f, 0.6f, -1}, 0.22f, 0.12f, true);
                break;
            }
            case Tail::Flame: {
                const Color flame[] = {look.body, look.marks, look.accent};
                // For i from -2 to 2 the colours run body, marks, accent, body, marks, and the
                // lengths 0.4, 0.45, 0.5, 0.45, 0.4, so the middle flame is the longest.
                for (int i = -2; i <= 2; ++i)
                    Spike(tail, flame[(i + 2) % 3], {float(i) * 0.06f, 0.02f, 0}, {float(i) * 0.35f, 0.5f, -1},
                          0.5f - 0.05f * float(std::abs(i)), 0.14f, true);
                break;
            }
        }
    }

    // Builds one wing outwards from its bone; side is -1 for the left and 1 for the right and
    // mirrors offsets and angles. Glowing animals take the accent and white instead of body and
    // accent.
    void Wing(GameObject* wing, int side, float length) const {
        const float sx = float(side);
        Color a = look.extras & X::Glow ? look.accent : look.body;
        Color b = look.extras & X::Glow ? Color::White() : look.accent;
        // A small bird's wing is one flat ball against the body. Big wings skip this branch even
        // on a bird, so Phoenix gets the spread feathers below.
        if (look.plan == Plan::Bird && !(look.extras & X::BigWings)) {
            Ball(wing, look.body, {sx * 0.02f, -0.04f, -0.02f}, {0.1f, length * 0.6f, length}, true,
                 Quaternion::Euler(20, 0, sx * 12.0f));
            return;
        }
        // Three overlapping feathers go out and up, each smaller and flatter than the last. For a
        // length of 0.9 their long sides are 0.675, 0.585 and 0.495; the middle one has the second
        // colour.
        for (int i = 0; i < 3; ++i) {
            float k = float(i);
            Ball(wing, i == 1 ? b : a, {sx * (0.14f + 0.14f * k), 0.2f + 0.1f * k, -0.08f * k},
                 {0.08f, length * (0.55f - 0.08f * k), length * (0.75f - 0.1f * k)}, true,
                 Quaternion::Euler(-15.0f * k, 0, sx * (-55.0f + 15.0f * k)));
        }
    }

    // Legs hang from the model and not from the body, so the feet stay down when the clips bob or
    // stretch the body. The bones sit at hip height, which makes a leg swing from its top.
    void Legs(GameObject* model, Vector3 hipOffsets, float legLength, float width, bool bird) const {
        Color leg = look.pattern == Pattern::Panda ? look.marks : look.body;
        Color hoof = look.marks;
        if (bird) {
            for (int s = -1; s <= 1; s += 2) {
                // The two bird legs use the names of a front pair, so the walk clip swings them in
                // opposite directions; the back legs it also asks for are skipped.
                GameObject* l = Bone(model, s < 0 ? "LegFL" : "LegFR", {float(s) * hipOffsets.x, legLength + 0.04f, 0});
                Part(l, kit.cylinder, look.marks, {0, -(legLength + 0.04f) * 0.5f, 0}, {0.05f, legLength + 0.04f, 0.05f});
                Ball(l, look.marks, {0, -(legLength + 0.02f), 0.06f}, {0.14f, 0.05f, 0.2f});
            }
            return;
        }
        const char* names[] = {"LegFL", "LegFR", "LegBL", "LegBR"};
        for (int i = 0; i < 4; ++i) {
            // Even entries are on the left and the first two in front, matching the order of the
            // names: i = 2 is LegBL, with sx = -1 and sz = -1.
            float sx = (i % 2 == 0) ? -1.0f : 1.0f;
            float sz = i < 2 ? 1.0f : -1.0f;
            // The extra 0.12 matches the body height used in Build, so the leg's top ends inside
            // the torso.
            float hip = legLength + 0.12f;
            GameObject* l = Bone(model, names[i], {sx * hipOffsets.x, hip, sz * hipOffsets.z});
            // Half the hip height, because the capsule is 2 units tall; the added part of the
            // width lets its round ends overlap torso and hoof.
            Part(l, kit.capsule, leg, {0, -hip * 0.5f + 0.02f, 0}, {width, hip * 0.5f + width * 0.2f, width}, {}, true);
            // The hoof's centre is 0.3 of the width above the ground and its height 0.6 of the
            // width, so it rests exactly on y = 0.
            Ball(l, hoof, {0, -hip + width * 0.3f, 0.02f}, {width * 1.1f, width * 0.6f, width * 1.2f});
        }
    }
};

// Estimates the top of the unscaled model from its look, without building it. The body and head
// heights repeat the formulas in Build, so the two must be changed together or the badge will
// float or sink. For Chick the body is at 0.41 and the head at 0.774; half a head more gives
// 1.054.
float TopOf(const AnimalLook& look) {
    const Vector3 t = look.torso;
    const float h = look.head;
    float neck = look.extras & X::LongNeck ? 0.75f : 0.0f;
    float bodyY = look.plan == Plan::Bird ? look.legLength + t.y * 0.45f : look.legLength + 0.12f + t.y * 0.3f;
    float headY = look.plan == Plan::Bird ? bodyY + t.y * 0.42f + h * 0.2f : bodyY + t.y * 0.38f + neck + h * 0.12f;
    float extra = h * 0.5f;
    // Tall ears or headgear replace the default half head. These tests run in order and the last
    // match counts.
    if (look.ears == Ears::Long) extra = h * 1.15f;
    if (look.extras & (X::Antlers | X::Halo)) extra = h * 1.1f;
    if (look.extras & X::Horn && look.snout == Snout::Long) extra = h * 0.95f;
    return headY + extra;
}

// Builds the whole model under one scaled object, standing on y = 0. The body comes first because
// head, tail and wings are its children and move with it; the legs and sparkles belong to the
// model itself.
GameObject* Build(Kit& kit, GameObject* parent, int level) {
    const AnimalLook& look = AnimalModels::Look(level);
    Builder b{kit, look, (look.extras & X::Glow) != 0};
    const Vector3 t = look.torso;
    const float h = look.head;
    const bool bird = look.plan == Plan::Bird;

    GameObject* model = GameObject::Create("Model", parent);
    // Scaling the root once lets the parts below use the unscaled sizes of the look.
    model->transform()->SetLocalScale(Vector3::One() * look.size);

    float neck = look.extras & X::LongNeck ? 0.75f : 0.0f;
    float bodyY = bird ? look.legLength + t.y * 0.45f : look.legLength + 0.12f + t.y * 0.3f;
    GameObject* body = b.Bone(model, "Body", {0, bodyY, 0});
    b.Ball(body, look.body, {}, t, true);
    b.Pattern(body, t);

    Vector3 headAt = bird ? Vector3{0, t.y * 0.42f + h * 0.2f, t.z * 0.16f}
                          : Vector3{0, t.y * 0.38f + neck + h * 0.12f, t.z * 0.46f + (neck > 0 ? 0.06f : 0.0f)};
    if (neck > 0) {
        // The neck is 0.1 longer than the lift it gives the head, so its upper end reaches into
        // the skull. On Giraffe it ends near y = 0.9, while the head's underside is near 0.84.
        b.Stick(body, look.body, {0, t.y * 0.1f, t.z * 0.36f}, {0, 1, 0.12f}, neck + 0.1f, 0.26f, true);
        b.Mark(body, t, {0.8f, 0.4f, 0.8f}, {0.1f, 0.1f, 0.03f}, look.marks);
    }
    GameObject* head = b.Bone(body, "Head", headAt);
    if (neck > 0) {
        // The neck's own spots.
        for (int i = 0; i < 3; ++i)
            for (int s = -1; s <= 1; s += 2)
                b.Ball(body, look.marks, {float(s) * 0.125f, t.y * 0.1f + 0.2f + 0.22f * float(i), t.z * 0.38f + 0.03f * float(i)},
                       {0.03f, 0.1f, 0.1f});
    }
    b.Head(head);

    GameObject* tail = b.Bone(body, "Tail", bird ? Vector3{0, -t.y * 0.05f, -t.z * 0.44f} : Vector3{0, t.y * 0.16f, -t.z * 0.46f});
    b.TailPart(tail);

    if (look.extras & X::Wings) {
        // Big wings have a fixed length, while small ones follow the body: Chick's are 0.62 * 0.7
        // = 0.434.
        float length = look.extras & X::BigWings ? 0.9f : t.z * 0.7f;
        Vector3 at = bird ? Vector3{t.x * 0.46f, 0.02f, -0.02f} : Vector3{t.x * 0.34f, t.y * 0.32f, t.z * 0.05f};
        for (int s = -1; s <= 1; s += 2) {
            GameObject* wing = b.Bone(body, s < 0 ? "WingL" : "WingR", {float(s) * at.x, at.y, at.z});
            b.Wing(wing, s, length);
        }
    }

    // Keeps legs from becoming sticks or pillars when a torso is very narrow or wide. Bird legs
    // have a fixed thickness and ignore it.
    float legWidth = std::clamp(t.x * 0.26f, 0.12f, 0.26f);
    b.Legs(model, {bird ? t.x * 0.2f : t.x * 0.27f, 0, t.z * 0.3f}, look.legLength, legWidth, bird);

    if (look.extras & X::Sparkles) {
        GameObject* fx = GameObject::Create("Sparkles", model);
        fx->transform()->SetLocalPosition({0, bodyY, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->emissionRate = 5;
        ps->emitRadius = 0.7f;
        ps->spreadAngle = 180;
        ps->startSpeed = {0.05f, 0.25f};
        ps->startLifetime = {0.8f, 1.4f};
        ps->startSize = {0.04f, 0.09f};
        ps->gravity = {0, 0.3f, 0};
        ps->startColor = look.glow;
        ps->endColor = look.glow.WithAlpha(0);
        ps->endSizeScale = 0.2f;
        ps->maxParticles = 24;
        // The seed depends on the level alone, so a level starts from the same seed each time it
        // is built.
        ps->SetSeed(uint32_t(level) * 7919u);
    }
    return model;
}

// The clips every animal plays, on whichever of its bones exist.
float Wave(float t, float length) { return std::sin(t / length * 2.0f * Mathf::PI); }

// Poses a bone if the animal has it and does nothing otherwise. This is what lets one clip name
// wings, tails and ears that many animals lack.
void Turn(Animation& a, const char* bone, Vector3 euler, Vector3 offset = {}, Vector3 scale = Vector3::One()) {
    if (Transform* t = a.Bone(bone)) a.Pose(t, offset, Quaternion::Euler(euler), scale);
}

// A cycle of half a second, with every term a sine or its absolute value, so the last moment meets
// the first without a jump. wingLift is captured by value because the lambda outlives this call.
AnimationClip WalkClip(float wingLift) {
    AnimationClip c;
    c.name = "Walk";
    c.length = 0.5f;
    c.sample = [wingLift](Animation& a, float t) {
        float s = Wave(t, 0.5f);
        float swing = 30.0f * s;
        // The absolute value lifts the body twice in a cycle, once per step, by up to 0.05, while
        // the signed sine rolls it from side to side.
        Turn(a, "Body", {0, 0, 3.0f * s}, {0, 0.05f * std::fabs(s), 0});
        // Diagonal legs move together and the two pairs oppose each other, which gives a trot; the
        // swing reaches 30 degrees.
        Turn(a, "LegFL", {swing, 0, 0});
        Turn(a, "LegBR", {swing, 0, 0});
        Turn(a, "LegFR", {-swing, 0, 0});
        Turn(a, "LegBL", {-swing, 0, 0});
        // Half the clip's length, so the head nods twice in a cycle, in time with the steps.
        Turn(a, "Head", {5.0f * Wave(t, 0.25f), 0, 0});
        Turn(a, "Tail", {0, 22.0f * s, 0});
        // Left and right have opposite signs so that both wings rise together. With the big wings'
        // lift of 28 the beat reaches 36 degrees.
        Turn(a, "WingL", {0, 0, -(8.0f + wingLift) * std::fabs(s)});
        Turn(a, "WingR", {0, 0, (8.0f + wingLift) * std::fabs(s)});
        Turn(a, "EarL", {0, 0, 6.0f * s});
        Turn(a, "EarR", {0, 0, -6.0f * s});
    };
    return c;
}

AnimationClip IdleClip(float wingLift) {
    AnimationClip c;
    c.name = "Idle A";
    c.length = 2.0f;
    c.sample = [wingLift](Animation& a, float t) {
        float b = Wave(t, 2.0f);
        // Breathing is done by stretching the body, a little more in height than in width; head,
        // tail and wings are its children and follow.
        Turn(a, "Body", {}, {}, {1.0f + 0.03f * b, 1.0f + 0.05f * b, 1.0f + 0.03f * b});
        Turn(a, "Tail", {0, 14.0f * Wave(t, 1.0f), 0});
        // A quick ear flick near the end of each breath.
        float flick = t > 1.6f ? std::sin((t - 1.6f) / 0.4f * Mathf::PI) : 0.0f;
        Turn(a, "EarL", {0, 0, 14.0f * flick});
        Turn(a, "EarR", {0, 0, -14.0f * flick});
        // A sine times its own absolute value keeps its sign but lingers near zero, so the head
        // rests in the middle between glances.
        Turn(a, "Head", {0, 10.0f * Wave(t, 2.0f) * std::fabs(Wave(t, 2.0f)), 0});
        // The inner term runs from 0 to 1, so the wings open by at most half the lift, 14 degrees
        // for big wings, and do not cross below rest.
        float flap = wingLift * 0.5f * (0.5f + 0.5f * Wave(t, 1.0f));
        Turn(a, "WingL", {0, 0, -flap});
        Turn(a, "WingR", {0, 0, flap});
    };
    return c;
}

}  // namespace

const AnimalLook& AnimalModels::Look(int level) {
    // Levels outside the table are clamped instead of failing: 0 gives the first animal and a
    // level above LevelCount the last.
    return Table()[size_t(std::clamp(level, 1, LevelCount) - 1)];
}

Color AnimalModels::BadgeColor(int level) {
    // Tested from the highest tier down, so each line needs just its lower bound: 25 and up, 17 to
    // 24, 9 to 16, then everything lower.
    if (level >= 25) return Rgb(255, 180, 40);
    if (level >= 17) return Rgb(170, 100, 230);
    if (level >= 9) return Rgb(60, 150, 240);
    return Rgb(70, 190, 90);
}

float AnimalModels::ModelHeight(int level) {
    const AnimalLook& look = Look(level);
    // Height in the parent's units, before any shrinking to fit a patch. Chick gives 1.054 *
    // 0.837, about 0.88.
    return TopOf(look) * look.size;
}

GameObject* AnimalModels::BuildModel(GameObject* parent, int level) {
    // A new kit for this one call, so nothing is shared with the animals dressed by MakeDress.
    Kit kit;
    return Build(kit, parent, level);
}

// Finds how far the model extends sideways from its parent's origin by testing the corners of the
// parts' bounding boxes. A corner may lie outside the shape itself, so the result can be somewhat
// too large but errs towards fitting. Height is ignored, and particles are not counted because
// only mesh renderers are collected.
float AnimalModels::Reach(GameObject* model) {
    if (!model) return 0;
    Transform* origin = model->transform()->parent() ? model->transform()->parent() : model->transform();
    Vector3 feet = origin->position();
    // Dividing by the parent's scale gives the result in its local units, the same as maxReach;
    // the lower limit prevents division by zero.
    float scale = std::max(1e-4f, origin->lossyScale().x);
    std::vector<MeshRenderer*> parts;
    model->GetComponentsInChildren(parts, true);
    float reach = 0;
    for (MeshRenderer* r : parts) {
        Bounds b = r->bounds();
        for (float x : {b.min().x, b.max().x})
            for (float z : {b.min().z, b.max().z}) reach = std::max(reach, std::hypot(x - feet.x, z - feet.z));
    }
    return reach / scale;
}

// Returns the function that dresses an object for a level. The kit is held by a shared pointer
// inside it, so it lives as long as a copy of the function does, and animals dressed through it
// share meshes and materials.
AnimalModels::Dress AnimalModels::MakeDress(float maxReach) {
    auto kit = std::make_shared<Kit>();
    return [kit, maxReach](GameObject* root, int level) {
        if (!root) {
            Log::Error("[AnimalModels] no object to dress for level " + std::to_string(level));
            return;
        }
        const AnimalLook& look = Look(level);
        GameObject* model = Build(*kit, root, level);
        // Big animals are drawn smaller until they stand inside their patch.
        float reach = Reach(model);
        // Shrinks but never enlarges: a reach of 1.5 with a limit of 1.2 gives 0.8, and a reach of
        // 1 stays as it is.
        float fit = reach > maxReach ? maxReach / reach : 1.0f;
        if (fit < 1.0f) model->transform()->SetLocalScale(model->transform()->localScale() * fit);
        // The look knows nothing of the fit, so height and size are multiplied by it here. Badge
        // and collider use these values to stay matched to the shrunken model.
        const float top = ModelHeight(level) * fit;
        const float size = look.size * fit;
        const Color tier = BadgeColor(level);

        // The soft shadow on the grass.
        GameObject* shadow = GameObject::Create("Shadow", root);
        // The flat discs lie at slightly different heights: ring 0.025, inner ring 0.027, shadow
        // 0.03, highlight 0.035. On one shared plane they would flicker through each other.
        shadow->transform()->SetLocalPosition({0, 0.03f, 0});
        float foot = std::max(look.torso.x, look.torso.z) * size;
        shadow->transform()->SetLocalScale({foot * 1.25f, 1, foot * 1.4f});
        shadow->AddComponent<MeshRenderer>(kit->shadowDisc, kit->Shadow());

        // The rank under the high levels: a ring in the tier colour, a second one and sparkles from 21.
        if (level >= 16) {
            GameObject* aura = GameObject::Create("Aura", root);
            aura->transform()->SetLocalPosition({0, 0.025f, 0});
            // The disc mesh is 1 wide, so twice the reach makes a ring whose radius is maxReach.
            // It marks the patch and is the same for small and large animals.
            float ring = maxReach * 2.0f;
            aura->transform()->SetLocalScale({ring, 1, ring});
            aura->AddComponent<MeshRenderer>(kit->RingMesh(tier), kit->Shadow());
            if (level >= 21) {
                GameObject* inner = GameObject::Create("AuraInner", aura);
                inner->transform()->SetLocalPosition({0, 0.002f, 0});
                // A child of the outer ring, so 0.72 is a share of that ring and not a size of its
                // own.
                inner->transform()->SetLocalScale({0.72f, 1, 0.72f});
                // Looks without a glow colour of their own, such as Elephant's, use the pale
                // yellow default from Make.
                inner->AddComponent<MeshRenderer>(kit->RingMesh(look.glow), kit->Shadow());
                // Levels whose model already sparkles, such as Unicorn, get no second emitter.
                if (!(look.extras & X::Sparkles)) {
                    auto* ps = GameObject::Create("RankSparkles", aura)->AddComponent<ParticleSystem>();
                    ps->emissionRate = 3;
                    ps->emitRadius = 0.4f;
                    ps->spreadAngle = 30;
                    ps->startSpeed = {0.2f, 0.5f};
                    ps->startLifetime = {0.8f, 1.3f};
                    ps->startSize = {0.035f, 0.07f};
                    ps->startColor = tier;
                    ps->endColor = tier.WithAlpha(0);
                    ps->endSizeScale = 0.3f;
                    ps->maxParticles = 14;
                    ps->SetSeed(uint32_t(level) * 104729u);
                }
            }
        }
        // Shown while an animal of the same level is dragged.
        GameObject* highlight = GameObject::Create("Highlight", root);
        highlight->transform()->SetLocalPosition({0, 0.035f, 0});
        // Slightly wider than the rank ring, 2.1 against 2.0 times the reach, so it still shows
        // around the edge on high levels.
        highlight->transform()->SetLocalScale({maxReach * 2.1f, 1, maxReach * 2.1f});
        highlight->AddComponent<MeshRenderer>(kit->RingMesh(Color::Bytes(255, 245, 140)), kit->Shadow());
        highlight->SetActive(false);

        // The level badge over the head and a little behind it, so it never
        // hides the face, always turned to the camera.
        GameObject* badge = GameObject::Create("Badge", root);
        badge->transform()->SetLocalPosition({0, top + 0.4f, 0.2f});
        badge->AddComponent<Billboard>();
        GameObject* disc = GameObject::Create("BadgeDisc", badge);
        disc->transform()->SetLocalScale({0.42f, 0.42f, 1});
        disc->AddComponent<MeshRenderer>(kit->quad, kit->Badge(BadgeColor(level)));
        GameObject* label = GameObject::Create("Level", badge);
        // A small offset lifts the number off the disc, which would otherwise share its plane.
        label->transform()->SetLocalPosition({0, 0.0f, -0.01f});
        auto* text = label->AddComponent<TextMesh>();
        text->fontSize = 64;
        // Two digits are set smaller so that they still fit the disc.
        text->characterSize = level >= 10 ? 0.004f : 0.0048f;
        text->effect.kind = TextEffect::Kind::Outline;
        text->effect.color = Color(0, 0, 0, 0.45f);
        text->effect.size = 3;
        text->SetColor(Color::White());
        text->SetText(std::to_string(level));

        // The clips; winged animals beat their wings.
        float wingLift = look.extras & X::BigWings ? 28.0f : (look.extras & X::Wings ? 16.0f : 0.0f);
        auto* animation = root->AddComponent<Animation>();
        animation->AddClip(WalkClip(wingLift));
        animation->AddClip(IdleClip(wingLift));
        // Must equal the name set in IdleClip, since the clip is chosen by this text.
        animation->defaultClip = "Idle A";

        // The collider follows the model's size.
        if (auto* box = root->GetComponent<BoxCollider>()) {
            float width = (look.torso.x + 0.1f) * size;
            float length = (look.torso.z + look.head * 0.6f) * size;
            // The minimums keep small or shrunken animals large enough to hit. An unshrunk Chick
            // gets a width of 0.72 * 0.837, about 0.6, and a length of about 0.8.
            box->SetSize({std::max(width, 0.6f), std::max(top, 0.6f), std::max(length, 0.7f)});
            // Uses the same limited height as the size above, so the bottom of the box stays at y
            // = 0.
            box->SetCenter({0, std::max(top, 0.6f) * 0.5f, 0});
        }
    };
}

}  // namespace meadow
