#include "scenes/JumpTerrain.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "terrain/CalcMesh.h"
#include "terrain/SceneEffects.h"

namespace meadow {
namespace {

// A height map of soft round hills (the red channel of a deep texture), 512 × 512.
DeepHeightMap Hills(int seed) {
    DeepHeightMap map;
    map.width = map.height = CalcMesh::TileSize;
    map.red.resize(size_t(map.width) * size_t(map.height));
    float cx[3] = {140.0f + float(seed * 37 % 90), 330.0f, 250.0f - float(seed * 53 % 70)};
    float cz[3] = {180.0f, 120.0f + float(seed * 41 % 80), 380.0f};
    for (int z = 0; z < map.height; ++z)
        for (int x = 0; x < map.width; ++x) {
            float v = 0;
            for (int k = 0; k < 3; ++k) {
                float dx = (float(x) - cx[k]) / 120.0f, dz = (float(z) - cz[k]) / 120.0f;
                v = std::max(v, std::exp(-(dx * dx + dz * dz)));
            }
            map.red[size_t(z) * size_t(map.width) + size_t(x)] = v;
        }
    return map;
}

// Keeps a sky prop at a fixed offset from the camera.
class SkyFollow : public Component {
public:
    Transform* camera = nullptr;
    Vector3 offset;
    void LateUpdate() override {
        if (camera) transform()->SetPosition(camera->position() + offset);
    }
};

}  // namespace

void JumpTerrain::Build(Transform* camera) {
    Vector3 cam = camera ? camera->position() : Vector3{};
    GameObject* go = GameObject::Create("Terrain");
    // The 160-unit grid reaches out ahead of the camera (the course runs to -x and +z).
    go->transform()->SetPosition({cam.x - 110.0f, -9.0f, cam.z - 30.0f});
    auto material = Material::Create(ShaderKind::VertexLit, Color::White());
    material->EnableKeyword("_VERTEXBLEND");
    material->SetColor("_LayerColor0", Color::Bytes(150, 214, 140));  // low meadow
    material->SetColor("_LayerColor1", Color::Bytes(104, 190, 120));  // grass
    material->SetColor("_LayerColor2", Color::Bytes(200, 176, 226));  // lavender slopes
    material->SetColor("_LayerColor3", Color::Bytes(250, 246, 255));  // snowy tops
    go->AddComponent<MeshRenderer>(nullptr, material);
    go->AddComponent<ReflectMap>();
    auto* terrain = go->AddComponent<CalcMesh>();
    terrain->m_camTrans = camera;
    terrain->_relief = 3.5f;
    terrain->heightScale = 13;
    terrain->m_horizonClamp = {0.0f, 9.0f, -3.5f};
    terrain->_Grass2Height = {0.4f, 3.4f, 1};
    terrain->_SandHeight = {2.8f, 6.8f, 1};
    terrain->_Sand2Height = {6.2f, 15.0f, 1};
    // Made once and shared by every challenge's terrain (1 MB each).
    static const auto hills = std::make_shared<const std::vector<DeepHeightMap>>(std::vector{Hills(1), Hills(2)});
    terrain->ma_deepTex = hills;
    terrain->needAddDeepTexRate = 0.35f;
    terrain->deepTexScale = 0.8f;
    go->AddComponent<RotateLutLight>();

    // A small planet with a ring, turning slowly in the sky ahead.
    GameObject* planet = GameObject::Create("Planet");
    planet->transform()->SetPosition(cam + Vector3{-70, 38, 80});
    planet->transform()->SetLocalScale(Vector3::One() * 9);
    planet->transform()->SetLocalEulerAngles({18, 0, 14});
    planet->AddComponent<MeshRenderer>(Primitives::Sphere(0.5f, 2), Material::Create(ShaderKind::Lit, Color::Bytes(255, 196, 150)));
    GameObject* ring = GameObject::Create("Ring", planet);
    ring->transform()->SetLocalScale({1.9f, 0.03f, 1.9f});
    ring->AddComponent<MeshRenderer>(Primitives::Cylinder(0.5f, 1.0f, 28), Material::Create(ShaderKind::Lit, Color::Bytes(255, 236, 200)));
    planet->AddComponent<RotateEarth>()->m_RotateSpeed = 12;
    // The planet keeps its place in the sky as the camera moves on.
    auto* follow = planet->AddComponent<SkyFollow>();
    follow->camera = camera;
    follow->offset = planet->transform()->position() - cam;
}

}  // namespace meadow
