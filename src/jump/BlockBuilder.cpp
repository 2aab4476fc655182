/*
 * Assembles one course block as a tree of game objects out of shared unit meshes. The root carries
 * the block components, and under it hang the pillar, the "Top" group, the "Center" marker and the
 * "Trigger" collider. The slab, decoration and flag go into "Top", because that transform is
 * handed to CubeJump as its squash target, while the marker and the collider stay outside it.
 * Build works from the inside out: the marker and CubeLogic have to exist before BlockInfo and the
 * trigger component can be given pointers to them.
 */
#include "jump/BlockBuilder.h"

#include <cmath>
#include <memory>

#include "core/GameConfig.h"
#include "jump/CubeLogic.h"
#include "jump/CubeTrigger.h"
#include "jump/SceneComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/ui/TextMesh.h"

namespace meadow {
namespace {

// Each body mesh is one unit across and one unit high, so the scale given to Part reads directly
// as a size in world units. The positions used below count on the meshes being centred on their
// origin.
struct Meshes {
    std::shared_ptr<Mesh> box = Primitives::Box();
    std::shared_ptr<Mesh> drum = Primitives::Cylinder(0.5f, 1.0f, 18);
    std::shared_ptr<Mesh> hex = Primitives::Cylinder(0.5f, 1.0f, 6);
    std::shared_ptr<Mesh> cone = Primitives::Cone(0.5f, 1.0f, 6);
    std::shared_ptr<Mesh> gem = Primitives::Sphere(0.5f, 0);
    std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 1);
    std::shared_ptr<Mesh> pole = Primitives::Cylinder(0.5f, 1.0f, 6);
};

// The meshes are built on the first call and then shared by all blocks, so a new block adds
// objects and materials but no new geometry.
Meshes& M() {
    static Meshes meshes;
    return meshes;
}

std::shared_ptr<Material> Lit(Color c) { return Material::Create(ShaderKind::Lit, c); }

Color Darker(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1); }

// `at` is the centre of the part in the parent's space, not its foot: a part of height s that
// stands on y = 0 needs at.y = s / 2.
GameObject* Part(GameObject* parent, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m, Vector3 at,
                 Vector3 scale, Vector3 euler = {}) {
    GameObject* go = GameObject::Create("Part", parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, m);
    return go;
}

// The slab from y = 0 to y = h with a frosting of the top colour.
void Slab(GameObject* top, const BlockTemplate& b, const std::shared_ptr<Mesh>& mesh, float w, float h, float d) {
    auto side = Lit(b.side);
    auto frost = Lit(b.top);
    // The frosting is 0.18 thick but takes at most 30% of a thin slab. For h = 1 the side part
    // fills 0 to 0.82 and the frosting 0.82 to 1; for h = 0.2 the frosting is 0.06. Both parts
    // together end exactly at h, the height of the centre marker and of the collider's top.
    float cap = std::min(0.18f, h * 0.3f);
    Part(top, mesh, side, {0, (h - cap) * 0.5f, 0}, {w, h - cap, d});
    Part(top, mesh, frost, {0, h - cap * 0.5f, 0}, {w * 1.04f, cap, d * 1.04f});
}

// Picks the decoration by the template's text. A text without a branch here, such as "" or "flag",
// adds nothing; the finish flag comes from EndFlag instead.
void Decorate(GameObject* top, const BlockTemplate& b, bool round) {
    const Meshes& m = M();
    float w = b.size.x, h = b.size.y, d = b.size.z;
    float rx = w * 0.5f, rz = d * 0.5f;
    auto accent = Lit(b.accent);
    // Corners (or compass points on round tops), kept clear of the landing centre.
    Vector3 rim[4];
    // On a round top the points lie on the diagonals, so 0.52 on both axes is 0.52 * 1.414 = 0.74
    // of the radius from the centre. On a square top 0.74 counts per axis: a 3 wide block gets its
    // points at x = 1.11 and x = -1.11.
    const float f = round ? 0.52f : 0.74f;
    const float sx[4] = {1, -1, -1, 1}, sz[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) rim[i] = {sx[i] * rx * f, h, sz[i] * rz * f};
    if (b.deco == "grass") {
        auto g = Lit(b.accent);
        for (int i = 0; i < 4; ++i) {
            Part(top, m.cone, g, rim[i] + Vector3{0, 0.12f, 0}, {0.22f, 0.26f, 0.22f});
            Part(top, m.cone, g, rim[i] + Vector3{0.14f, 0.08f, 0.05f}, {0.16f, 0.18f, 0.16f}, {0, 30, 0});
        }
    } else if (b.deco == "flowers") {
        auto heart = Lit(Color::Bytes(255, 226, 90));
        for (int i = 0; i < 4; ++i) {
            Part(top, m.ball, accent, rim[i] + Vector3{0, 0.06f, 0}, {0.24f, 0.1f, 0.24f});
            Part(top, m.ball, heart, rim[i] + Vector3{0, 0.1f, 0}, {0.1f, 0.06f, 0.1f});
        }
    } else if (b.deco == "stripes") {
        // Two bands at 28% and 58% of the height, 2% wider than the body so that they stand out
        // from its sides instead of sharing a surface with them.
        for (float y : {h * 0.28f, h * 0.58f})
            Part(top, round ? m.drum : m.box, accent, {0, y, 0}, {w * 1.02f, h * 0.1f, d * 1.02f});
    } else if (b.deco == "dots") {
        for (int i = 0; i < 8; ++i) {
            float a = float(i) / 8.0f * 2.0f * Mathf::PI;
            float sx = std::cos(a), sz = std::sin(a);
            // Pushes a point of the unit circle out to the edge of a square. At 45 degrees cos and
            // sin are both 0.707, so k = 1.414 and the dot sits on the corner; at 0 degrees k = 1
            // and it sits in the middle of a side. The larger of the two is at least 0.707, so the
            // division never meets zero.
            float k = round ? 1.0f : 1.0f / std::max(std::fabs(sx), std::fabs(sz));
            Part(top, m.ball, accent, {sx * rx * k * 0.98f, h * 0.45f, sz * rz * k * 0.98f}, {0.22f, 0.22f, 0.22f});
        }
    } else if (b.deco == "bow") {
        // The two ribbons cross over the top and run down the sides. They are slightly larger than
        // the slab in width and height, since faces at the same depth would flicker.
        Part(top, m.box, accent, {0, h * 0.5f, 0}, {w * 1.03f, h * 1.01f, 0.28f});
        Part(top, m.box, accent, {0, h * 0.5f, 0}, {0.28f, h * 1.01f, d * 1.03f});
        Part(top, m.ball, accent, {rx * 0.62f, h + 0.08f, rz * 0.62f}, {0.34f, 0.18f, 0.26f}, {0, 45, 0});
        Part(top, m.ball, accent, {rx * 0.78f, h + 0.08f, rz * 0.46f}, {0.3f, 0.16f, 0.22f}, {0, -30, 0});
    } else if (b.deco == "spikes") {
        for (int i = 0; i < 8; ++i) {
            float a = float(i) / 8.0f * 2.0f * Mathf::PI;
            float sx = std::cos(a), sz = std::sin(a);
            float k = round ? 1.0f : 1.0f / std::max(std::fabs(sx), std::fabs(sz));
            Vector3 at{sx * rx * k, h * 0.55f, sz * rz * k};
            // The roll of -90 lays the cone on its side and the yaw turns it to face away from the
            // block's middle. The yaw is negative because the angle a runs from x towards z,
            // against the direction of a positive yaw.
            float yaw = -a * Mathf::Rad2Deg;
            Part(top, m.cone, accent, at, {0.2f, 0.36f, 0.2f}, {0, yaw, -90});
        }
    } else if (b.deco == "crystal") {
        // Unlit, so the crystals keep the full accent colour on their shaded sides too.
        auto glow = Material::Create(ShaderKind::Unlit, b.accent);
        for (int i = 0; i < 4; ++i)
            Part(top, m.gem, glow, rim[i] + Vector3{0, 0.16f, 0}, {0.18f, 0.36f, 0.18f}, {0, float(i) * 25.0f, 0});
    }
}

// Makes a particle object that stays quiet until it is told to play, since playOnAwake is off. The
// rain loops and emits 60 particles a second; the burst has an emission rate of 0 and gives its 90
// particles as one burst. Both end colours have alpha 0, so particles fade out rather than vanish.
GameObject* VictoryEffect(GameObject* parent, const char* name, Vector3 at, bool rain) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(ShaderKind::Particle, Color::White()));
    ps->playOnAwake = false;
    ps->loop = rain;
    ps->additive = false;
    if (rain) {
        ps->duration = 2;
        ps->emissionRate = 60;
        ps->spreadAngle = 180;
        ps->emitRadius = 3;
        ps->startSpeed = {0.2f, 0.8f};
        ps->startLifetime = {1.5f, 2.5f};
        ps->startSize = {0.14f, 0.22f};
        ps->gravity = {0, -2.5f, 0};
        ps->startColor = Color::Bytes(255, 214, 80);
        ps->endColor = Color::Bytes(255, 120, 170, 0);
    } else {
        ps->duration = 0.3f;
        ps->emissionRate = 0;
        ps->burstCount = 90;
        ps->spreadAngle = 50;
        ps->startSpeed = {6, 10};
        ps->startLifetime = {1.0f, 1.8f};
        ps->startSize = {0.16f, 0.3f};
        ps->gravity = {0, -7, 0};
        ps->startColor = Color::Bytes(120, 220, 255);
        ps->endColor = Color::Bytes(255, 240, 120, 0);
        ps->rotationSpeed = 180;
    }
    return go;
}

// The pole is 2.2 high and centred 1.1 above the top face, so its foot stands on the block. The
// cloth is 0.8 wide and centred 0.42 to the side, which leaves its near edge 0.02 from the pole's
// axis. The whole flag stands off the landing centre.
void EndFlag(GameObject* top, const BlockTemplate& b) {
    const Meshes& m = M();
    float h = b.size.y;
    float rx = b.size.x * 0.5f;
    auto pole = Lit(Color::Bytes(245, 245, 250));
    auto cloth = Lit(b.accent);
    Vector3 at{rx * 0.62f, h, b.size.z * 0.5f * 0.62f};
    Part(top, m.pole, pole, at + Vector3{0, 1.1f, 0}, {0.09f, 2.2f, 0.09f});
    Part(top, m.ball, Lit(Color::Bytes(255, 214, 64)), at + Vector3{0, 2.25f, 0}, {0.2f, 0.2f, 0.2f});
    Part(top, m.box, cloth, at + Vector3{-0.42f, 1.85f, 0}, {0.8f, 0.52f, 0.05f});
}

}  // namespace

GameObject* BlockBuilder::Build(const BlockTemplate& b, BlockData::Difficulty difficulty, bool isEnd) {
    const Meshes& m = M();
    GameObject* root = GameObject::Create("Block_" + b.name);
    root->SetTag(std::string(Global::tag_block));
    root->SetLayer(Global::layer_block);
    float w = b.size.x, h = b.size.y, d = b.size.z;
    // Hexagons count as round for the decoration and for the collider, though they have a body
    // mesh of their own. Gift and Stack use the box.
    bool round = b.shape == BlockTemplate::Shape::Round || b.shape == BlockTemplate::Shape::Hex;
    const std::shared_ptr<Mesh>& body = b.shape == BlockTemplate::Shape::Round ? m.drum
                                        : b.shape == BlockTemplate::Shape::Hex ? m.hex
                                                                               : m.box;

    // The pillar under the slab, narrower and darker, fading into the haze below.
    auto pillar = Lit(Darker(b.side, 0.62f));
    // Both parts below the slab end at y = 0, where the slab begins: this one reaches from -6.4 to
    // 0, the wider collar from -0.36 to 0.
    Part(root, round ? body : m.box, pillar, {0, -3.2f, 0}, {w * 0.62f, 6.4f, d * 0.62f});
    Part(root, round ? body : m.box, Lit(Darker(b.side, 0.8f)), {0, -0.18f, 0}, {w * 0.8f, 0.36f, d * 0.8f});

    GameObject* top = GameObject::Create("Top", root);
    if (b.shape == BlockTemplate::Shape::Stack) {
        // For h = 1 the lower box fills 0 to 0.45, the upper one 0.45 to 0.84 and the frosting
        // 0.84 to 1, so a stack has its top face at h like the other shapes.
        float lower = h * 0.45f;
        Part(top, m.box, Lit(Darker(b.side, 0.9f)), {0, lower * 0.5f, 0}, {w * 1.08f, lower, d * 1.08f});
        Part(top, m.box, Lit(b.side), {0, lower + (h - lower - 0.16f) * 0.5f, 0}, {w, h - lower - 0.16f, d});
        Part(top, m.box, Lit(b.top), {0, h - 0.08f, 0}, {w * 1.04f, 0.16f, d * 1.04f});
    } else {
        Slab(top, b, body, w, h, d);
    }
    Decorate(top, b, round);
    if (isEnd) EndFlag(top, b);

    GameObject* center = GameObject::Create("Center", root);
    center->transform()->SetLocalPosition({0, h, 0});

    GameObject* trigger = GameObject::Create("Trigger", root);
    trigger->SetTag(std::string(Global::tag_block));
    trigger->SetLayer(Global::layer_block);
    auto* box = trigger->AddComponent<BoxCollider>();
    // Round tops land a little inside their rim.
    float k = round ? 0.9f : 1.0f;
    box->SetSize({w * k, h, d * k});
    box->SetCenter({0, h * 0.5f, 0});

    auto* jump = root->AddComponent<CubeJump>();
    jump->squashTarget = top->transform();
    auto* logic = root->AddComponent<CubeLogic>();
    logic->centerTrans = center->transform();
    logic->mcj = jump;
    logic->isEnd = isEnd;
    logic->difficulty = difficulty;
    auto* info = root->AddComponent<BlockInfo>();
    info->mCenter = center->transform();
    // EndCube has the value 4 and is cut to 3, so an end block falls into the same category as a
    // Hell block.
    info->mCate = BlockInfo::BlockCate(std::min(int(difficulty), 3));

    if (isEnd) {
        // The sign over the finish naming the next stage, tilted towards the camera.
        GameObject* sign = GameObject::Create("LevelSign", root);
        sign->transform()->SetLocalPosition({0, h + 2.4f, 0});
        auto* text = sign->AddComponent<TextMesh>();
        text->fontSize = 72;
        text->characterSize = 0.011f;
        text->effect.kind = TextEffect::Kind::Outline;
        text->effect.color = Color::Bytes(190, 70, 20);
        text->SetColor(Color::Bytes(255, 236, 120));
        sign->AddComponent<BoardLookat>();
        // The sign has no text yet; BlockManager::MakeBlock fills it in, because the stage number
        // is not known here.
        root->AddComponent<EndPlatformController>()->nextLevelText = text;
        auto* end = trigger->AddComponent<EndCubeTrigger>();
        end->mCL = logic;
        end->victoryExpObj = VictoryEffect(root, "VictoryBurst", {0, h + 0.2f, 0}, false);
        end->victoryRainObj = VictoryEffect(root, "VictoryRain", {0, h + 6.0f, 0}, true);
    } else {
        trigger->AddComponent<CubeTrigger>()->mCL = logic;
    }
    return root;
}

}  // namespace meadow
