/*
 * Builds the whole merge scene in one call, from light and camera to meadow, HUD, game managers
 * and trash bin. MergeLayout supplies the positions and sizes, and the helpers turn them into
 * objects made of primitives that share meshes and, where colours allow, materials. The order in
 * BuildMergeScene matters: the views exist before the managers that fill them, and the camera is
 * fitted only once the HUD areas to avoid and the points to show are known. The flat ground layers
 * are kept apart by small height steps and, where they are see-through, by render queue.
 */
#include "scenes/MergeScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ActionEventDispatcher.h"
#include "core/AnimalModels.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "jump/UIBarrageManager.h"
#include "merge/FieldCamera.h"
#include "merge/GameManager.h"
#include "merge/HudLayout.h"
#include "merge/MergeLayout.h"
#include "merge/MergeWorld.h"
#include "merge/PointManager.h"
#include "merge/Trash.h"
#include "merge/UIGameManager.h"
#include "panels/EconomyPanels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/input/PointerRay.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "scenes/AdViews.h"
#include "scenes/CoreViews.h"
#include "scenes/CrossPromoViews.h"
#include "scenes/MergeEffects.h"
#include "scenes/RetentionViews.h"
#include "services/CtavixCPE.h"

namespace meadow {
namespace {

constexpr Color Rgb(int r, int g, int b, int a = 255) { return Color::Bytes(r, g, b, a); }

// The managers the start scene makes, for a run that begins here.
void SunnyDay() {
    // Reset comes first so that settings from the previous scene that are not set below do not
    // carry over; called later, it would wipe the values already set.
    RenderSettings::Reset();
    RenderSettings::sunDirection = {-0.45f, -0.85f, 0.35f};
    RenderSettings::sunColor = {1.0f, 0.95f, 0.84f};
    RenderSettings::sunIntensity = 0.78f;
    RenderSettings::ambientSkyColor = {0.70f, 0.80f, 0.92f};
    RenderSettings::ambientGroundColor = {0.52f, 0.56f, 0.36f};
    RenderSettings::ambientIntensity = 0.72f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.78f, 0.90f, 0.98f};
    // The fog is complete at 70 units, well inside the camera's far plane of 200, so distant
    // ground fades out instead of being cut off.
    RenderSettings::fogStartDistance = 26.0f;
    RenderSettings::fogEndDistance = 70.0f;
    RenderSettings::skyTopColor = {0.36f, 0.66f, 0.95f};
    RenderSettings::skyHorizonColor = {0.82f, 0.93f, 1.0f};
}

// Props made of primitives, sharing meshes and materials.
struct Props {
    // The round meshes have radius 0.5 and the cylinder and cone height 1, so a scale given to
    // Part reads as the full size in units: {0.32, 1.2, 0.32} makes a trunk 0.32 wide and 1.2
    // tall.
    std::shared_ptr<Mesh> sphere = Primitives::Sphere(0.5f, 1);
    std::shared_ptr<Mesh> smooth = Primitives::UVSphere(0.5f, 14, 10);
    std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 10);
    std::shared_ptr<Mesh> cone = Primitives::Cone(0.5f, 1.0f, 8);
    std::shared_ptr<Mesh> box = Primitives::Box();

    // Lit and Soft make a new material on each call. Callers share one by keeping it in a static
    // or a local and passing it to several parts.
    static std::shared_ptr<Material> Lit(Color c) { return Material::Create(ShaderKind::Lit, c); }
    static std::shared_ptr<Material> Soft(Color c) { return Material::Create(ShaderKind::VertexLit, c); }

    // Adds one mesh to a prop; position, angles and scale are relative to `parent`, so a parent
    // that is scaled or turned carries its parts along. The material comes by value, so passing a
    // shared one leaves the caller's pointer intact.
    GameObject* Part(GameObject* parent, const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> m, Vector3 at,
                     Vector3 scale, Vector3 euler = {}) {
        GameObject* go = GameObject::Create("Prop", parent);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshRenderer>(mesh, std::move(m));
        return go;
    }
};

// Builds a tree at a world position, with `size` scaling the whole of it. The trunk material is
// static and shared by all trees, while the crown materials are made per tree because the leaf
// colour is an argument.
GameObject* Tree(Props& p, GameObject* parent, Vector3 at, float size, Color leaves) {
    static auto trunk = Props::Lit(Rgb(140, 96, 62));
    GameObject* t = GameObject::Create("Tree", parent);
    t->transform()->SetPosition(at);
    t->transform()->SetLocalScale(Vector3::One() * size);
    // The cylinder is centred on its position, so half its height as y puts its foot on the
    // ground: 0.6 for a trunk 1.2 tall. The other upright props follow the same rule.
    p.Part(t, p.cylinder, trunk, {0, 0.6f, 0}, {0.32f, 1.2f, 0.32f});
    auto m = Props::Lit(leaves);
    // A slightly darker and greener shade for one of the three balls, so that the crown does not
    // read as a single blob.
    auto m2 = Props::Lit(leaves * Color(0.85f, 0.92f, 0.85f, 1));
    p.Part(t, p.sphere, m, {0, 1.65f, 0}, {1.6f, 1.4f, 1.6f}, {0, 20, 0});
    p.Part(t, p.sphere, m2, {0.45f, 2.15f, 0.1f}, {1.1f, 1.0f, 1.1f}, {0, 45, 0});
    p.Part(t, p.sphere, m, {-0.35f, 2.35f, -0.2f}, {0.9f, 0.85f, 0.9f}, {0, 10, 0});
    return t;
}

// Pines take no colour argument, so all their materials are static and shared. Each cone starts
// below the tip of the one under it, which leaves no gap in the outline.
GameObject* Pine(Props& p, GameObject* parent, Vector3 at, float size) {
    static auto trunk = Props::Lit(Rgb(120, 84, 56));
    static auto needles = Props::Lit(Rgb(56, 150, 88));
    static auto needles2 = Props::Lit(Rgb(70, 170, 98));
    GameObject* t = GameObject::Create("Pine", parent);
    t->transform()->SetPosition(at);
    t->transform()->SetLocalScale(Vector3::One() * size);
    p.Part(t, p.cylinder, trunk, {0, 0.35f, 0}, {0.28f, 0.7f, 0.28f});
    p.Part(t, p.cone, needles, {0, 1.2f, 0}, {1.5f, 1.3f, 1.5f});
    p.Part(t, p.cone, needles2, {0, 1.95f, 0}, {1.1f, 1.1f, 1.1f}, {0, 30, 0});
    p.Part(t, p.cone, needles, {0, 2.6f, 0}, {0.7f, 0.9f, 0.7f});
    return t;
}

void Flower(Props& p, GameObject* parent, Vector3 at, Color petals) {
    static auto stem = Props::Soft(Rgb(80, 160, 70));
    static auto heart = Props::Soft(Rgb(255, 220, 80));
    GameObject* f = GameObject::Create("Flower", parent);
    f->transform()->SetPosition(at);
    p.Part(f, p.cylinder, stem, {0, 0.14f, 0}, {0.035f, 0.28f, 0.035f});
    auto petal = Props::Soft(petals);
    for (int i = 0; i < 5; ++i) {
        // Five petals stand 72 degrees apart on a circle of radius 0.08; petal 1, for example,
        // sits at about x = 0.025, z = 0.076.
        float a = float(i) / 5.0f * 2.0f * Mathf::PI;
        p.Part(f, p.smooth, petal, {std::cos(a) * 0.08f, 0.3f, std::sin(a) * 0.08f}, {0.11f, 0.05f, 0.11f});
    }
    p.Part(f, p.smooth, heart, {0, 0.31f, 0}, {0.08f, 0.06f, 0.08f});
}

void Rock(Props& p, GameObject* parent, Vector3 at, float size, float turn) {
    static auto stone = Props::Lit(Rgb(168, 172, 176));
    static auto stone2 = Props::Lit(Rgb(148, 152, 160));
    GameObject* r = GameObject::Create("Rock", parent);
    r->transform()->SetPosition(at);
    // Here `size` goes into each offset and scale instead of the parent's scale, so a new part has
    // to be multiplied by it as well. The smaller stone turns twice as far, which keeps the two
    // from lining up.
    p.Part(r, p.sphere, stone, {0, 0.15f * size, 0}, Vector3{1.0f, 0.6f, 0.8f} * size, {0, turn, 0});
    p.Part(r, p.sphere, stone2, {0.4f * size, 0.08f * size, 0.2f * size}, Vector3{0.5f, 0.35f, 0.5f} * size, {0, turn * 2, 0});
}

void Bush(Props& p, GameObject* parent, Vector3 at, float size) {
    static auto leaf = Props::Lit(Rgb(88, 176, 84));
    static auto leaf2 = Props::Lit(Rgb(104, 190, 92));
    static auto berry = Props::Soft(Rgb(240, 80, 90));
    GameObject* b = GameObject::Create("Bush", parent);
    b->transform()->SetPosition(at);
    b->transform()->SetLocalScale(Vector3::One() * size);
    p.Part(b, p.sphere, leaf, {0, 0.35f, 0}, {1.0f, 0.75f, 0.9f});
    p.Part(b, p.sphere, leaf2, {0.45f, 0.28f, 0.1f}, {0.7f, 0.55f, 0.7f}, {0, 40, 0});
    p.Part(b, p.sphere, leaf2, {-0.42f, 0.25f, -0.05f}, {0.65f, 0.5f, 0.65f}, {0, 70, 0});
    // Three berries at x = -0.2, 0 and 0.2 on the front; the middle one sits 0.05 higher.
    for (int i = 0; i < 3; ++i)
        p.Part(b, p.smooth, berry, {-0.2f + 0.2f * float(i), 0.6f + 0.05f * float(i % 2), 0.35f}, Vector3::One() * 0.1f);
}

// A wooden fence from `from` to `to` on the ground.
void Fence(Props& p, GameObject* parent, Vector3 from, Vector3 to) {
    static auto wood = Props::Lit(Rgb(214, 170, 120));
    static auto wood2 = Props::Lit(Rgb(196, 150, 100));
    // The fence object stays at its parent's origin, so the end points can be used directly as
    // local positions of the posts and rails.
    GameObject* f = GameObject::Create("Fence", parent);
    Vector3 d = to - from;
    float length = d.Magnitude();
    // Posts stand roughly 1.2 units apart: a length of 5 gives int(4.17) + 1 = 5 posts, 1.25
    // apart. The minimum of two gives a short fence both ends and keeps the division by posts - 1
    // below from being by zero.
    int posts = std::max(2, int(length / 1.2f) + 1);
    // The angle is measured from +z towards +x because the rails are long in z. A fence running
    // along +x gets 90 degrees.
    float yaw = std::atan2(d.x, d.z) * 180.0f / Mathf::PI;
    for (int i = 0; i < posts; ++i) {
        Vector3 at = Vector3::Lerp(from, to, float(i) / float(posts - 1));
        p.Part(f, p.box, wood, at + Vector3{0, 0.35f, 0}, {0.16f, 0.7f, 0.16f}, {0, yaw, 0});
        p.Part(f, p.box, wood2, at + Vector3{0, 0.74f, 0}, {0.2f, 0.08f, 0.2f}, {0, yaw, 0});
    }
    Vector3 mid = (from + to) * 0.5f;
    // Each rail is one box over the full length, centred between the ends, so the number of posts
    // does not affect it.
    for (float h : {0.28f, 0.52f}) p.Part(f, p.box, wood2, mid + Vector3{0, h, 0}, {0.08f, 0.1f, length}, {0, yaw, 0});
}

// Three thin blades leaning different ways; `turn` rotates the whole tuft so that neighbours do
// not look alike.
void GrassTuft(Props& p, GameObject* parent, Vector3 at, float turn) {
    static auto blade = Props::Soft(Rgb(96, 176, 74));
    GameObject* g = GameObject::Create("Grass", parent);
    g->transform()->SetPosition(at);
    g->transform()->SetLocalEulerAngles({0, turn, 0});
    p.Part(g, p.cone, blade, {0, 0.12f, 0}, {0.08f, 0.26f, 0.08f}, {0, 0, 12});
    p.Part(g, p.cone, blade, {0.08f, 0.1f, 0.02f}, {0.07f, 0.2f, 0.07f}, {0, 0, -18});
    p.Part(g, p.cone, blade, {-0.07f, 0.09f, -0.03f}, {0.06f, 0.18f, 0.06f}, {10, 0, 8});
}

// Lays the scenery that plays no part in the game: ground layers, pond, plants, fences and
// drifting motes. The props hang under one object at the origin, so layout positions hold as they
// are.
void Meadow(const MergeLayout& layout) {
    Props p;
    GameObject* world = GameObject::Create("Meadow");
    // The ground: a wide lawn, the lighter field in the middle, a pond and a path.
    auto lawn = Props::Soft(Rgb(118, 196, 92));
    // The box is 0.5 thick with its centre at -0.25, so the top of the lawn is at y = 0, the level
    // the other heights here build on.
    p.Part(world, p.box, lawn, {0, -0.25f, 4}, {60, 0.5f, 70});
    auto field = Material::Create(ShaderKind::Unlit, Color::White());
    field->blend = BlendMode::Alpha;
    // See-through ground layers are drawn from the bottom up: this field at 2450, the patches at
    // 2500 and the bin's shadow at 2600.
    field->renderQueue = 2450;
    GameObject* lighter = GameObject::Create("Field", world);
    // The small lift keeps the field from flickering against the lawn, which lies at y = 0. The
    // shore at 0.01 and the pond at 0.02 stack above it for the same reason.
    lighter->transform()->SetPosition({0, 0.005f, 0.1f});
    lighter->transform()->SetLocalScale({9.2f, 1, 12.2f});
    // The edge colour has alpha 0, so the field melts into the lawn without a visible border.
    lighter->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 40, Rgb(170, 226, 120, 150), Rgb(150, 215, 105, 0)),
                                        field);
    // The pond and its shore.
    GameObject* pond = GameObject::Create("Pond", world);
    pond->transform()->SetPosition(layout.pondAt + Vector3{0, 0.02f, 0});
    pond->transform()->SetLocalScale({layout.pondSize.x, 1, layout.pondSize.y});
    // White leaves the disc's own vertex colours unchanged, which is why the pond and its shore
    // can share this material.
    auto water = Material::Create(ShaderKind::Unlit, Color::White());
    pond->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 28, Rgb(120, 200, 245), Rgb(96, 176, 230)), water);
    GameObject* shore = GameObject::Create("Shore", world);
    shore->transform()->SetPosition(layout.pondAt + Vector3{0, 0.01f, 0});
    // Adding 0.5 to the full size leaves a rim of 0.25 showing on each side of the pond, which
    // covers the middle.
    shore->transform()->SetLocalScale({layout.pondSize.x + 0.5f, 1, layout.pondSize.y + 0.5f});
    shore->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 28, Rgb(214, 204, 168), Rgb(214, 204, 168)), water);

    // Trees and pines behind the field and down its sides, fences along it.
    for (const MergeLayout::Prop& t : layout.trees) Tree(p, world, t.at, t.size, t.color);
    for (const MergeLayout::Prop& t : layout.pines) Pine(p, world, t.at, t.size);
    for (const MergeLayout::Segment& f : layout.fences) Fence(p, world, f.from, f.to);
    for (const MergeLayout::Prop& b : layout.bushes) Bush(p, world, b.at, b.size);
    for (const MergeLayout::Prop& r : layout.rocks) Rock(p, world, r.at, r.size, r.turn);
    size_t i = 0;
    for (const Vector3& at : layout.flowers) {
        // The petal colours repeat in order: with three of them, the fourth flower gets the first
        // again. An empty list gives white and avoids a remainder by zero.
        Color petal = layout.petals.empty() ? Color::White() : layout.petals[i % layout.petals.size()];
        Flower(p, world, at, petal);
        ++i;
    }
    i = 0;
    // Steps of 47 degrees share no factor with 360, so neighbouring tufts differ and an angle
    // comes back only after 360 tufts.
    for (const Vector3& at : layout.tufts) GrassTuft(p, world, at, float(i++) * 47.0f);

    // Butterflies of light drifting over the grass.
    GameObject* motes = GameObject::Create("Motes", world);
    motes->transform()->SetPosition({0, 0.6f, 1.0f});
    auto* ps = motes->AddComponent<ParticleSystem>();
    // Three motes a second, each living at most 5 s, make about 15 at a time, half the cap of 30.
    // The slight positive gravity lets them float upwards.
    ps->emissionRate = 3;
    ps->emitRadius = 5.0f;
    ps->spreadAngle = 180;
    ps->startSpeed = {0.05f, 0.2f};
    ps->startLifetime = {3, 5};
    ps->startSize = {0.06f, 0.12f};
    ps->gravity = {0, 0.05f, 0};
    ps->startColor = Rgb(255, 255, 210, 200);
    ps->endColor = Rgb(255, 255, 210, 0);
    ps->maxParticles = 30;
}

// A grass patch under each point.
void Patches(const std::vector<Transform*>& points, float radius) {
    // One material and two discs serve all patches, since their colours are in the meshes.
    auto mat = Material::Create(ShaderKind::Unlit, Color::White());
    mat->blend = BlendMode::Alpha;
    mat->renderQueue = 2500;
    auto ring = Primitives::Disc(0.5f, 28, Rgb(205, 240, 150, 150), Rgb(120, 200, 90, 200));
    auto inner = Primitives::Disc(0.5f, 28, Rgb(176, 228, 128, 230), Rgb(150, 214, 110, 230));
    for (Transform* t : points) {
        if (!t) continue;
        // The patch is a child of its point, so it follows when the point is moved.
        GameObject* patch = GameObject::Create("Patch", t->gameObject());
        patch->transform()->SetLocalPosition({0, 0.012f, 0});
        patch->transform()->SetLocalScale({radius * 2, 1, radius * 2});
        patch->AddComponent<MeshRenderer>(ring, mat);
        GameObject* core = GameObject::Create("PatchCore", t->gameObject());
        core->transform()->SetLocalPosition({0, 0.016f, 0});
        // The core is 1.63 radii wide inside a ring 2 radii wide, which leaves a rim of 0.185
        // radii; with a radius of 1 that is 0.185 units. It lies 0.004 higher so that it covers
        // the ring's middle.
        core->transform()->SetLocalScale({radius * 1.63f, 1, radius * 1.63f});
        core->AddComponent<MeshRenderer>(inner, mat);
    }
}

// The trash bin on the trash trigger.
void TrashBin(GameObject* trash) {
    if (!trash) return;
    Props p;
    auto body = Props::Soft(Rgb(90, 170, 230));
    auto rim = Props::Soft(Rgb(150, 205, 245));
    auto stripe = Props::Soft(Rgb(60, 130, 200));
    // An open bin: the body, its rim, the dark inside and a few ribs.
    p.Part(trash, p.cylinder, body, {0, 0.5f, 0}, {1.1f, 1.0f, 1.1f});
    p.Part(trash, p.cylinder, rim, {0, 1.02f, 0}, {1.28f, 0.1f, 1.28f});
    auto inside = Material::Create(ShaderKind::Unlit, Rgb(40, 60, 90));
    GameObject* hole = GameObject::Create("Inside", trash);
    // The rim's top is at 1.02 + 0.05 = 1.07, so the dark disc at 1.075 lies just above it and
    // makes the closed cylinder look open.
    hole->transform()->SetLocalPosition({0, 1.075f, 0});
    hole->transform()->SetLocalScale({1.02f, 1, 1.02f});
    hole->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 20, Rgb(30, 45, 70), Rgb(55, 80, 115)), inside);
    for (int i = 0; i < 6; ++i) {
        // Six ribs, 60 degrees apart, start 0.3 radians round. With sine for x and cosine for z,
        // the same angle serves as yaw and turns each rib to face outwards: the first sits at
        // about x = 0.16, z = 0.52, turned 17 degrees.
        float a = float(i) / 6.0f * 2.0f * Mathf::PI + 0.3f;
        p.Part(trash, p.box, stripe, {std::sin(a) * 0.54f, 0.5f, std::cos(a) * 0.54f}, {0.07f, 0.8f, 0.07f},
               {0, a * 180.0f / Mathf::PI, 0});
    }
    auto shadowMat = Material::Create(ShaderKind::Unlit, Color::White());
    shadowMat->blend = BlendMode::Alpha;
    shadowMat->renderQueue = 2600;
    GameObject* shadow = GameObject::Create("Shadow", trash);
    shadow->transform()->SetLocalPosition({0, 0.02f, 0});
    shadow->transform()->SetLocalScale({1.8f, 1, 1.8f});
    shadow->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 20, Color(0.1f, 0.2f, 0.05f, 0.35f), Color(0, 0, 0, 0)),
                                       shadowMat);
}

}  // namespace

// Fills the scene from the layout. The steps depend on each other: objects are looked up by name
// after they are made, and the camera fit uses results gathered from the HUD on the way.
void BuildMergeScene(Scene& scene) {
    // Entered straight (--scene Scene-Dev, tests): bring the start scene's managers along.
    if (!ApplicationManager::Instance()) {
        Log::Info("[MergeScene] entered without the start scene; adding its managers");
        CoreViews::BuildCoreManagers();
    }
    SunnyDay();

    const MergeLayout& layout = MergeLayout::Get();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(layout.cameraPosition);
    cam->transform()->LookAt(layout.cameraTarget);
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = layout.fieldOfView;
    camera->farClipPlane = 200;
    // The camera is looked up at each call instead of being captured, so the callback holds no
    // pointer into this scene. Without a main camera it answers with a ray from the origin
    // straight down.
    PointerRay::Set([](Vector2 p) {
        Camera* c = Camera::main();
        return c ? c->ScreenPointToRay(p) : Ray{Vector3::Zero(), Vector3::Down()};
    });

    Meadow(layout);
    // The views first: they plug in before the managers wake (the speed-up manager fills its panel then).
    HudViews views = HudLayout::Build();
    // The economy panels return their badges, which join the HUD areas the camera must keep clear.
    // This has to happen before the list is copied to the FieldCamera below. Without a HUD the
    // panels get a null parent.
    for (RectTransform* badges : EconomyPanels::Build(views.hud ? views.hud->gameObject() : nullptr))
        views.keepClear.push_back(badges);
    CrossPromoViews::Build();
    GameObject* settingsCard = nullptr;
    // Looks for the direct child "Card" of the object named "SettingsPanel". Both names have to
    // match the ones used where the panel is built; otherwise the pointer stays null and AdViews
    // gets no card.
    for (const auto& object : scene.objects())
        if (object && object->name() == "SettingsPanel")
            for (Transform* child : object->transform()->children())
                if (child->gameObject()->name() == "Card") settingsCard = child->gameObject();
    AdViews::Build(settingsCard);

    MergeWorldOptions options;
    // The main camera was already made above, so the world must not add a second one.
    options.addCamera = false;
    options.trashPosition = layout.trash;
    options.dress = AnimalModels::MakeDress(layout.patchRadius * 0.94f);
    GameManager* game = MergeWorld::Build(options);
    MergeEffects::Register();
    RetentionViews::Build();
    // The comment line crosses the field below the side buttons, clear of every HUD row.
    Canvas* comments = UIFactory::CreateCanvas("Barrage");
    comments->sortOrder = 9;
    UIBarrageManager::Build(comments->gameObject(), true, UIBarrageManager::AuthoredInterval(true, 14), 690);

    if (game) {
        if (PointManager* points = game->gameObject()->GetComponent<PointManager>()) {
            // Stops at the shorter of the two lists: a point without a layout entry stays where
            // the world put it, and surplus layout entries move nothing.
            for (size_t i = 0; i < points->animalTrans.size() && i < layout.points.size(); ++i)
                if (Transform* t = points->animalTrans[i]) t->SetPosition(layout.points[i]);
            Patches(points->animalTrans, layout.patchRadius);
        }
        if (game->_TransformStartPosition) game->_TransformStartPosition->SetPosition(layout.startPosition);
    }
    // Found first, dressed after: dressing adds objects to the list being walked.
    std::vector<GameObject*> bins;
    // The camera keeps every patch, an animal's height over it and the trash in view, clear of the HUD.
    auto* fit = cam->AddComponent<FieldCamera>();
    fit->lookFrom = layout.cameraPosition;
    fit->lookAt = layout.cameraTarget;
    fit->screenMargin = layout.screenMargin;
    // A copy of the list gathered above; areas added to `views` after this line would not reach
    // the camera.
    fit->keepClearOf = views.keepClear;
    fit->animalRadius = layout.patchRadius;
    fit->animalHeight = layout.animalHeight;
    // Adds 16 points round a centre: eight on the ground circle and eight at 0.6 of the radius,
    // raised to `height`. With radius 1 and height 2, the quarter turn k = 2 gives offsets (0, 0,
    // 1) and (0, 2, 0.6). The narrower top follows the shape of a standing animal more closely
    // than a full cylinder would.
    auto around = [&](Vector3 centre, float radius, float height) {
        for (int k = 0; k < 8; ++k) {
            float a = float(k) / 8.0f * 2.0f * Mathf::PI;
            Vector3 ring{std::cos(a) * radius, 0, std::sin(a) * radius};
            fit->keepInView.push_back(centre + ring);
            fit->keepInView.push_back(centre + ring * 0.6f + Vector3{0, height, 0});
        }
    };
    for (const Vector3& point : layout.points) around(point, layout.patchRadius, layout.animalHeight);
    // The numbers just enclose the bin from TrashBin, whose rim has a radius of 0.64 and whose top
    // is at 1.075. A bigger bin needs bigger values here.
    around(layout.trash, 0.7f, 1.1f);
    // Called once the view, the margins, the areas to avoid and all the points to show are set,
    // since it works from those fields.
    fit->Fit();
    // Both the name and the Trash component are required, so another object that happens to be
    // called "Trash" gets no bin.
    for (const auto& object : scene.objects())
        if (object && object->name() == "Trash" && object->GetComponent<Trash>()) bins.push_back(object.get());
    for (GameObject* bin : bins) TrashBin(bin);
}

}  // namespace meadow
