/*
 * Turns a settled block into a possible fruit drop. On awake it seeds its generator, loads the
 * fruit table and puts a listener into the shared blockSettled slots; that listener leads to
 * AddFruit(), which does the draws, builds the root, model and trigger box, and tweens the fruit
 * down to its resting place. curFruit is the single link to the fruit on the course, and
 * WaitingFruit() answers from it. The order of the random draws is part of the behaviour: a
 * changed order gives other fruits for the same seed.
 */
#include "jump/CreateFruit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "jump/BlockManager.h"
#include "jump/CubeLogic.h"
#include "jump/FruitCollider.h"
#include "jump/JumpHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/storage/Resources.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;

// Brightens or darkens by a factor, each channel capped at 1: with k = 1.12, 0.5 becomes 0.56 and
// 0.95 stops at 1. The result is opaque whatever the alpha of `c`.
Color Shade(Color c, float k) {
    return Color(std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), 1);
}

// Each part gets its own material for its colour, while the mesh is shared between parts.
GameObject* Part(GameObject* parent, const std::shared_ptr<Mesh>& mesh, Color color, Vector3 at, Vector3 scale,
                 Vector3 euler = {}) {
    GameObject* go = GameObject::Create("Part", parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, Material::Create(ShaderKind::Lit, color));
    return go;
}

// Half the smaller side of the top of the block whose centre is at `pos` (1.3 when none is found).
float TopHalfSize(Vector3 pos) {
    BlockManager* blocks = BlockManager::Instance();
    if (!blocks) return 1.3f;
    for (const Ref<GameObject>& ref : blocks->l_box) {
        GameObject* block = ref.Get();
        auto* logic = block ? block->GetComponent<CubeLogic>() : nullptr;
        if (!logic) continue;
        Vector3 c = logic->CenterPosition();
        // Blocks are matched by x and z only, within 0.05, so a difference in height does not
        // matter.
        if (std::fabs(c.x - pos.x) > 0.05f || std::fabs(c.z - pos.z) > 0.05f) continue;
        if (Transform* trigger = block->transform()->Find("Trigger"))
            if (auto* box = trigger->gameObject()->GetComponent<BoxCollider>())
                return 0.5f * std::min(box->size().x, box->size().z);
    }
    return 1.3f;
}

}  // namespace

void CreateFruit::OnSingletonAwake() {
    rng.Seed(JumpRandom::SeedFromGame());
    std::string text, error;
    // LoadJson runs only if the text was read, so an empty `error` means the file could not be
    // loaded. Either failure puts the table back to its defaults.
    if (!Resources::LoadText(FruitData::File, text) || !data.LoadJson(text, error)) {
        Log::Error("[CreateFruit] " + (error.empty() ? std::string(FruitData::File) + ": not found" : error) +
                   "; no fruit drops");
        data = FruitData{};
    }
    // One listener slot per live manager: a free slot is reused, and cleared again on destroy.
    auto listener = [](Vector3 center, int, bool isEnd) {
        // The listener captures nothing and asks for the instance when called, so it holds no
        // pointer to a destroyed manager.
        if (CreateFruit* fruit = Instance(); fruit && !isEnd) fruit->AddFruit(center);
    };
    auto& slots = JumpHooks::blockSettled;
    auto free = std::find_if(slots.begin(), slots.end(), [](const JumpHooks::BlockSettled& fn) { return !fn; });
    if (free != slots.end()) {
        *free = listener;
        // An index still names the same slot after the container has grown, which an iterator
        // might not.
        _hookSlot = int(free - slots.begin());
    } else {
        slots.push_back(listener);
        _hookSlot = int(slots.size()) - 1;
    }
}

void CreateFruit::OnSingletonDestroy() {
    // The slot is emptied, not erased, since erasing would shift the indices that other listeners'
    // owners may hold. The range test also covers -1, when no slot was taken.
    if (_hookSlot >= 0 && _hookSlot < int(JumpHooks::blockSettled.size()))
        JumpHooks::blockSettled[size_t(_hookSlot)] = nullptr;
    _hookSlot = -1;
}

int CreateFruit::SavedLevel(AbilityId id) {
    int top = GameTables::Equipment().GetMaxLevel(id);
    // max(0, top) keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A saved 7 with a highest level of 5 reads as 5, and a missing key as 0.
    return std::clamp(PlayerData::Read<int>(std::string(EquipmentEnums::GetKey(id)), 0), 0, std::max(0, top));
}

GameObject* CreateFruit::WaitingFruit() const {
    GameObject* go = curFruit.Get();
    auto* fruit = go ? go->GetComponent<FruitCollider>() : nullptr;
    return fruit && !fruit->picked ? go : nullptr;
}

void CreateFruit::AddFruit(Vector3 pos) {
    // The draw gives 0..99, so a chance of 30 passes for 0..29, 0 never passes and 100 always
    // does. A failed draw leaves the fruit already lying there untouched.
    if (rng.Range(0, 100) >= data.chance) return;
    if (GameObject* old = curFruit.Get()) GameObject::Destroy(old);
    // Cleared at once, so WaitingFruit() answers null even if one of the returns below ends the
    // call without a new fruit.
    curFruit = nullptr;
    const FruitData::Buff* buff = data.DrawBuff(rng);
    const FruitData::Kind* kind = buff ? data.KindOf(*buff) : nullptr;
    if (!kind) return;
    // A boost already at its highest level ends the call; no other boost is drawn in its place.
    if (SavedLevel(buff->ability) >= GameTables::Equipment().GetMaxLevel(buff->ability)) return;
    curAddBuff = buff->ability;

    // An offset of 0..14 fifteenths of the reach on each axis, either way, kept on the block's top.
    float reach = std::clamp(std::min(data.reach, TopHalfSize(pos) - 0.3f), 0.0f, data.reach);
    float offset[2];
    for (float& o : offset) {
        // Each axis takes two draws, distance then sign, even when the distance is 0, so a placed
        // fruit always uses four. With a reach of 0.4 the farthest offset is 14/15 of it, about
        // 0.37.
        o = float(rng.Range(0, 15)) / 15.0f * reach;
        if (rng.Range(0, 100) < 50) o = -o;
    }
    BlockManager* blocks = BlockManager::Instance();
    Vector3 drop = blocks ? blocks->beginHeight : Vector3{0, 5, 0};
    restPosition = pos + Vector3{offset[0], 0.2f, offset[1]};

    GameObject* root = GameObject::Create("Fruit_" + kind->name);
    // Starts at the resting place plus `drop`; the relative tween below moves it by -drop, so it
    // ends exactly at restPosition. With the default drop and pos.y = 0 it falls from 5.2 to 0.2
    // in one second.
    root->transform()->SetPosition(restPosition + drop);
    auto* fruit = root->AddComponent<FruitCollider>();
    fruit->kind = buff->fruit;
    fruit->ability = buff->ability;
    GameObject* model = GameObject::Create("Model", root);
    BuildModel(*kind, model);
    fruit->model = model->transform();
    auto* box = root->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    // The box is at least 0.6 high and its centre is at half its height, so it stands on the
    // root's origin: a fruit of size 0.4 gets a box from 0 to 0.6, one of 0.8 a box from 0 to 0.8.
    box->SetSize({0.6f, std::max(0.6f, kind->size), 0.6f});
    box->SetCenter({0, 0.5f * std::max(0.6f, kind->size), 0});
    fruit->bc = box;

    // A few sparkles so it shows from afar.
    GameObject* glitter = GameObject::Create("Glitter", root);
    glitter->transform()->SetLocalPosition({0, kind->size * 0.5f, 0});
    auto* ps = glitter->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(ShaderKind::Particle, Color::White()));
    ps->emissionRate = 7;
    ps->spreadAngle = 180;
    ps->emitRadius = kind->size * 0.55f;
    ps->startSpeed = {0.1f, 0.35f};
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSize = {0.06f, 0.12f};
    ps->gravity = {0, 0.3f, 0};
    ps->startColor = Color::Bytes(255, 250, 200);
    ps->endColor = Color::Bytes(255, 220, 120, 0);

    Tweens::Move(root->transform(), -drop, 1.0f)->SetRelative()->SetEase(Ease::OutBounce)->SetOwner(this);
    curFruit = root;
    ++dropped;
    Log::Info("[CreateFruit] a fruit offering " + std::string(EquipmentEnums::GetKey(curAddBuff)));
}

GameObject* CreateFruit::BuildModel(const FruitData::Kind& kind, GameObject* parent) {
    // The meshes are built on the first call and shared by later models. Parts are placed and
    // scaled in fractions of kind.size, so one recipe fits any size. A shape name other than
    // "pear" or "berry" gives the apple.
    static const std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 2);
    static const std::shared_ptr<Mesh> stick = Primitives::Cylinder(0.5f, 1.0f, 6);
    static const std::shared_ptr<Mesh> tip = Primitives::Cone(0.5f, 1.0f, 10);
    float s = kind.size;
    Color body = kind.body;
    if (kind.shape == "pear") {
        // A round bottom and a smaller top, with a short stalk and a leaf.
        Part(parent, ball, body, {0, s * 0.32f, 0}, {s * 0.78f, s * 0.66f, s * 0.78f});
        Part(parent, ball, Shade(body, 1.04f), {0, s * 0.68f, 0}, {s * 0.5f, s * 0.52f, s * 0.5f});
        Part(parent, stick, Color::Bytes(120, 80, 40), {0, s * 0.98f, 0}, {0.05f, s * 0.22f, 0.05f}, {0, 0, 12});
        Part(parent, ball, kind.leaf, {s * 0.13f, s * 0.98f, 0}, {s * 0.26f, 0.05f, s * 0.13f}, {0, 20, 25});
    } else if (kind.shape == "berry") {
        // A rounded cone, point down, dotted with seeds, under a crown of leaves.
        Part(parent, tip, body, {0, s * 0.42f, 0}, {s * 0.8f, s * 0.84f, s * 0.8f}, {180, 0, 0});
        Part(parent, ball, body, {0, s * 0.74f, 0}, {s * 0.8f, s * 0.36f, s * 0.8f});
        for (int i = 0; i < 8; ++i) {
            // 0.785 is about an eighth of a turn. Even seeds sit in a lower, narrower ring and odd
            // ones in a higher, wider ring, four in each, following the cone as it opens upwards.
            float a = float(i) * 0.785f;
            float r = s * (i % 2 ? 0.28f : 0.22f);
            float y = s * (i % 2 ? 0.62f : 0.42f);
            Part(parent, ball, Color::Bytes(255, 236, 150), {std::cos(a) * r, y, std::sin(a) * r},
                 Vector3::One() * 0.035f);
        }
        // Five leaves a fifth of a turn apart: 1.257 radians is about 72 degrees. The opposite yaw
        // turns each leaf's long side outwards from the middle.
        for (int i = 0; i < 5; ++i)
            Part(parent, ball, kind.leaf,
                 {std::cos(float(i) * 1.257f) * s * 0.2f, s * 0.92f, std::sin(float(i) * 1.257f) * s * 0.2f},
                 {s * 0.3f, 0.04f, s * 0.12f}, {0, -float(i) * 72.0f, 0});
    } else {
        // An apple: a round body with a dimple, a stalk and a leaf.
        Part(parent, ball, body, {0, s * 0.46f, 0}, {s * 0.96f, s * 0.88f, s * 0.96f});
        Part(parent, ball, Shade(body, 1.12f), {-s * 0.18f, s * 0.62f, -s * 0.2f}, Vector3::One() * s * 0.26f);
        Part(parent, stick, Color::Bytes(120, 80, 40), {0, s * 0.95f, 0}, {0.05f, s * 0.26f, 0.05f}, {0, 0, -10});
        Part(parent, ball, kind.leaf, {s * 0.15f, s * 0.98f, 0}, {s * 0.34f, 0.05f, s * 0.16f}, {0, -25, 30});
    }
    return parent;
}

}  // namespace meadow
