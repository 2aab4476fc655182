// The terrain mesh: its table sine, colour bands, heights, the deep height
// maps and their wrapping map, and the scroll that keeps the ground fixed in
// the world while the object follows the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "terrain/CalcMesh.h"
#include "terrain/SceneEffects.h"

namespace meadow {
namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    // A terrain under a camera at the origin, hilly unless `flat`.
    CalcMesh* Make(bool flat = false, std::vector<DeepHeightMap> deep = {}) {
        camera = GameObject::Create("Camera")->transform();
        GameObject* go = GameObject::Create("Terrain");
        go->transform()->SetPosition({-80, -9, -40});
        go->AddComponent<MeshRenderer>(nullptr, Material::Create(ShaderKind::VertexLit));
        auto* t = go->AddComponent<CalcMesh>();
        t->m_camTrans = camera;
        if (!flat) {
            t->m_horizonClamp = {0, 9, -3.5f};
            t->heightScale = 13;
            t->_relief = 3.5f;
        }
        t->ma_deepTex = std::make_shared<const std::vector<DeepHeightMap>>(std::move(deep));
        engine.RunFrames(1);
        return t;
    }

    // World position of the first corner of every triangle.
    std::vector<Vector3> WorldCorners(CalcMesh* t) {
        std::vector<Vector3> out;
        Vector3 at = t->transform()->position();
        for (const Vector3& v : t->mesh()->vertices()) out.push_back({v.x + at.x, v.y, v.z + at.z});
        return out;
    }

    Engine engine;
    Transform* camera = nullptr;
};

TEST_F(TerrainTest, TableSineAndBands) {
    const float pi = CalcMesh::PI;
    struct Case {
        float angle, sine;
    } cases[] = {{0, 0}, {pi / 2, 1}, {pi, 0}, {3 * pi / 2, -1}, {-0.5f, 0}, {2 * pi + 0.1f, 0}};
    for (const Case& c : cases) EXPECT_NEAR(CalcMesh::sin_tab(c.angle), c.sine, 0.02f) << "angle " << c.angle;
    EXPECT_NEAR(CalcMesh::cos_tab(0), 1, 0.02f);

    // A point at 0.45 is only in the first band, at its middle.
    CalcMesh bands;
    Color c = bands.calColor({0, 0.45f, 0});
    EXPECT_NEAR(c.g, 1, 0.02f);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 0);
    EXPECT_NEAR(c.r, 1 - c.g, 1e-6f);
    EXPECT_EQ(CalcMesh::CalcScale(2, 0.3f, 0.6f), 0);
}

TEST_F(TerrainTest, HeightsFollowTheNoiseBandAndFlatWithoutOne) {
    CalcMesh* flat = Make(true);
    for (const Vector3& v : flat->mesh()->vertices()) EXPECT_EQ(v.y, 0);

    CalcMesh* hills = Make(false);
    float lo = 1e9f, hi = -1e9f;
    for (const Vector3& v : hills->mesh()->vertices()) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.y, 9);
    }
    EXPECT_GT(hi - lo, 1.0f) << "the ground should rise and fall";
    // Heights are noise to a tenth, so a point's height is the same however it was reached.
    EXPECT_EQ(hills->HeightAt(40, 60), hills->HeightAt(40, 60));
    EXPECT_EQ(hills->mesh()->vertexCount(), CalcMesh::Corners);
}

TEST_F(TerrainTest, ScrollKeepsTheGroundInPlace) {
    CalcMesh* t = Make();
    std::vector<Vector3> before = WorldCorners(t);
    std::vector<int> keys = t->lineKeys();
    auto triangles = t->mesh()->triangles();

    // Within a cell the object follows the camera and the corners shift back.
    camera->SetPosition({7, 0, 3});
    engine.RunFrames(1);
    EXPECT_EQ(t->scrolls, 0);
    std::vector<Vector3> moved = WorldCorners(t);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(moved[i].x, before[i].x, 1e-3f);
        EXPECT_NEAR(moved[i].z, before[i].z, 1e-3f);
    }

    // One cell along x: each line drops its first point and gains one at its end.
    Vector3 secondPoint = t->GridPoint(0, 1);
    camera->SetPosition({20, 0, 0});
    engine.RunFrames(1);
    EXPECT_EQ(t->scrolls, 1);
    EXPECT_EQ(t->GridPoint(0, 0).x, secondPoint.x);
    EXPECT_EQ(t->GridPoint(0, 0).y, secondPoint.y);
    EXPECT_EQ(t->lineKeys(), keys);
    EXPECT_EQ(t->mesh()->triangles(), triangles);

    // One cell along z: a line key leaves at the back and a new one comes in front.
    camera->SetPosition({20, 0, 20});
    engine.RunFrames(1);
    EXPECT_EQ(t->lineKeys().front(), keys.front() + 1);
    EXPECT_EQ(t->lineKeys().back(), keys.back() + 1);
    // Every corner still stands on the ground of its world point.
    Vector3 at = t->transform()->position();
    for (const Vector3& v : t->mesh()->vertices())
        EXPECT_FLOAT_EQ(v.y, t->HeightAt(v.x + at.x, v.z + at.z));
}

TEST_F(TerrainTest, FarAwayAndJumpsOfAWholeGrid) {
    DeepHeightMap hill;
    hill.width = hill.height = 512;
    hill.red.assign(512 * 512, 0.9f);
    CalcMesh* t = Make(false, {hill});
    // Far beyond the 80 tiles of the map (and on the negative side) the map wraps.
    for (int x : {-1000000, -41000, 41000, 2000000}) {
        EXPECT_EQ(t->TileIndex(CalcMesh::TileOf(x), 0), t->TileIndex(CalcMesh::TileOf(x) + 80, 0));
        float h = t->HeightAt(float(x), 12345);
        EXPECT_TRUE(std::isfinite(h));
    }
    // Tiles with a map raise the ground, the others leave it alone.
    int raised = 0;
    for (int i = 0; i < 80; ++i) raised += t->TileIndex(i, 7) != 999;
    EXPECT_GT(raised, 0);
    EXPECT_LT(raised, 80);

    // A jump of more than a grid builds anew instead of scrolling cell by cell.
    int rebuilds = t->rebuilds;
    camera->SetPosition({100000, 0, -250000});
    engine.RunFrames(1);
    EXPECT_EQ(t->rebuilds, rebuilds + 1);
    Vector3 at = t->transform()->position();
    for (const Vector3& v : t->mesh()->vertices()) {
        EXPECT_TRUE(std::isfinite(v.y));
        EXPECT_NEAR(v.x + at.x, at.x + 80, 100);
    }
}

TEST_F(TerrainTest, NoDeepMapsMeansNoRaise) {
    CalcMesh* t = Make();
    for (int i = 0; i < 80; i += 7) EXPECT_EQ(t->TileIndex(i, i), 999);
    EXPECT_EQ(t->GetAdditionalHighmap(100, 100, 1), 0);
}

TEST_F(TerrainTest, LutRotationWrapsAtATurn) {
    GameObject* go = GameObject::Create("Lut");
    go->AddComponent<MeshRenderer>(nullptr, Material::Create(ShaderKind::Lit));
    auto* lut = go->AddComponent<RotateLutLight>();
    float highest = 0;
    bool wrapped = false;
    for (int i = 0; i < 200; ++i) {
        engine.RunFrames(1);
        float v = lut->material->GetFloat("_RotateParam");
        highest = std::max(highest, v);
        wrapped = wrapped || v == 0;
    }
    EXPECT_LE(highest, 6.28f);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(ReflectMap::CalDot({3, 0, 5}, {1, 0, 1}, {9, 9, 9}, 2).x, 4);
}

}  // namespace
}  // namespace meadow
