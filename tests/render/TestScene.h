/*
 * Builds the scene out of coloured primitives and hands back the camera that views it. BuildMeadow
 * is the entry point: it places the camera, then adds objects through AddPart, which makes one
 * mesh object with its own material, and BuildSheep, which groups such parts under one root.
 * Positions are fixed numbers, so the same scene comes out each time.
 */
#pragma once
// A small meadow scene for the render tests: ground, a sheep built from
// primitives, a tree, a glowing block and a squashed pillar, under a camera
// looking down at an angle.
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace meadow::test {

// localPos is relative to parent, or a world position when parent is null. Each part gets a new
// material, so changing one part's material leaves the others alone.
inline GameObject* AddPart(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Color color,
                           Vector3 localPos, ShaderKind kind = ShaderKind::Lit) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(localPos);
    go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(kind, color));
    return go;
}

// Parts are placed relative to the root, so at and yaw (in degrees) move and turn the sheep as a
// whole.
inline GameObject* BuildSheep(Vector3 at, float yaw) {
    GameObject* root = GameObject::Create("Sheep");
    root->transform()->SetPosition(at);
    root->transform()->SetEulerAngles({0, yaw, 0});
    Color wool = Color::Bytes(250, 248, 240), face = Color::Bytes(60, 50, 48);
    // The disc goes from dark to clear through its two colours' alpha, and lies 0.02 above the
    // ground so that the two surfaces don't fight for depth.
    GameObject* shadow = AddPart(root, "Shadow", Primitives::Disc(0.8f, 20, Color(0, 0, 0, 0.35f), Color(0, 0, 0, 0)),
                                 Color::White(), {0, 0.02f, 0}, ShaderKind::Unlit);
    shadow->transform()->SetLocalScale({1, 1, 1.3f});
    shadow->GetComponent<MeshRenderer>()->sharedMaterial()->blend = BlendMode::Alpha;
    // The scale is set on the body alone, so head and legs keep their shape. It stretches the
    // radius along z to 0.55 * 1.3 = 0.715, which is why the head sits at 0.72.
    AddPart(root, "Body", Primitives::Sphere(0.55f, 1), wool, {0, 0.75f, 0})->transform()->SetLocalScale({1, 0.85f, 1.3f});
    AddPart(root, "Head", Primitives::Box({0.4f, 0.42f, 0.45f}), face, {0, 1.0f, 0.72f});
    AddPart(root, "LegFL", Primitives::Cylinder(0.08f, 0.5f, 6), face, {-0.25f, 0.25f, 0.4f});
    AddPart(root, "LegFR", Primitives::Cylinder(0.08f, 0.5f, 6), face, {0.25f, 0.25f, 0.4f});
    AddPart(root, "LegBL", Primitives::Cylinder(0.08f, 0.5f, 6), face, {-0.25f, 0.25f, -0.4f});
    AddPart(root, "LegBR", Primitives::Cylinder(0.08f, 0.5f, 6), face, {0.25f, 0.25f, -0.4f});
    return root;
}

inline Camera* BuildMeadow() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 50;
    camGo->transform()->SetPosition({0, 6.5f, -10.5f});
    // Pitched down 24 degrees from a height of 6.5, the view's centre meets the ground about 14.6
    // ahead, near z = 4.
    camGo->transform()->SetEulerAngles({24, 0, 0});

    AddPart(nullptr, "Ground", Primitives::Plane(200, 200, 1, 1), Color::Bytes(120, 190, 90), {0, 0, 60});
    BuildSheep({-1.2f, 0, 0.5f}, 30);
    BuildSheep({1.6f, 0, 2.5f}, -60);

    GameObject* tree = GameObject::Create("Tree");
    tree->transform()->SetPosition({1.9f, 0, -0.6f});
    AddPart(tree, "Trunk", Primitives::Cylinder(0.18f, 1.0f, 7), Color::Bytes(140, 96, 60), {0, 0.5f, 0});
    // The crown is 1.8 high and centred at 1.9, so it spans 1.0 to 2.8 and starts where the trunk
    // ends.
    AddPart(tree, "Crown", Primitives::Cone(0.9f, 1.8f, 7), Color::Bytes(70, 150, 80), {0, 1.9f, 0});

    GameObject* block = AddPart(nullptr, "Block", Primitives::Box({1, 1, 1}), Color::Bytes(255, 170, 70), {-1.7f, 0.5f, -1.8f});
    block->GetComponent<MeshRenderer>()->material()->EnableKeyword("_GLOWSET_OPEN");

    GameObject* pillar = AddPart(nullptr, "Pillar", Primitives::Capsule(0.35f, 1.6f, 10, 3),
                                 Color::Bytes(110, 160, 240), {0.2f, 0.8f, -2.6f}, ShaderKind::VertexLit);
    // The squash is a material property; the transform's scale is left as it was.
    pillar->GetComponent<MeshRenderer>()->material()->SetFloat("_CompressLengthInY", 0.35f);

    GameObject* glass = AddPart(nullptr, "Glass", Primitives::Sphere(0.45f, 2), Color(0.6f, 0.8f, 1.0f, 0.5f),
                                {-0.2f, 0.45f, 2.0f});
    (void)glass;
    return cam;
}

}  // namespace meadow::test
