#pragma once
// CalcMesh: an endless low-poly landscape under a moving camera, kept in a
// fixed mesh of 9 × 9 points 20 units apart. Heights are Perlin noise taken
// to the nearest tenth, clamped into a band, and raised on some 512-unit
// tiles of an 80 × 80 map by "deep" height maps; each vertex colour holds the
// blend weights of four ground colours by height. The mesh is flat-shaded
// (every triangle has its own corners). As the camera moves, whole lines of
// points that fall behind are dropped and new ones are computed ahead; in
// between, the vertices are shifted so the ground stays put in the world
// while the object follows the camera. The tile map wraps, so the ground
// never ends.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace meadow {

class Material;
class Mesh;
class MeshRenderer;
class ReflectMap;
class Transform;

// A deep height map: the red channel of a texture, 0..1, row by row.
struct DeepHeightMap {
    int width = 0, height = 0;
    std::vector<float> red;
    float At(int x, int z) const;
};

class CalcMesh : public Component {
public:
    static constexpr int XLength = 9;
    static constexpr int YLength = 9;
    static constexpr float width = 20;
    static constexpr float height = 20;
    static constexpr int TAB_N = 512;
    static constexpr float PI = 3.141592f;
    static constexpr int MapTiles = 80;
    static constexpr int TileSize = 512;
    static constexpr int Corners = (XLength - 1) * (YLength - 1) * 6;  // 384

    Transform* m_camTrans = nullptr;
    // Shared, read only: every terrain of a scene kind samples the same maps.
    std::shared_ptr<const std::vector<DeepHeightMap>> ma_deepTex;
    float needAddDeepTexRate = 0.2f;
    float deepTexScale = 1.0f;
    float buildDecoTexScale = 40;
    float _relief = 10;
    float _seedX = 0, _seedZ = 0;
    Vector3 m_horizonClamp{0, 0, 0};
    float heightScale = 2;
    float highInterval = 20;
    bool needCal = false;
    Vector3 _Grass2Height{0.3f, 0.6f, 1}, _SandHeight{0.5f, 0.8f, 1}, _Sand2Height{0.7f, 1.0f, 1};
    ReflectMap* reflectMap = nullptr;

    void Awake() override;
    // The tile map and the first mesh, from the settings as they are then.
    void Start() override;
    void LateUpdate() override;

    static float sin_tab(float a);
    static float cos_tab(float a);
    static float CalcScale(float h, float begin, float end);
    Color calColor(Vector3 position) const;
    // The height of the ground at a world point of the grid (cell coordinates u, v = x/20, z/20).
    float HeightAt(float worldX, float worldZ) const;
    float GetAdditionalHighmap(int x, int z, float scale) const;
    int TileIndex(int tx, int tz) const { return terrainIndex[size_t(Wrap(tx))][size_t(Wrap(tz))]; }
    static int TileOf(int coordinate);

    std::shared_ptr<Mesh> CreateMeshObject();
    void RebuildMeshData();
    void changeVertices();

    // State, for tests and benchmarks.
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    const std::vector<int>& lineKeys() const { return ml_lineIndex; }
    // The world position of the grid point in slot (line, point).
    Vector3 GridPoint(int line, int point) const;
    Vector2 offset, prePos, curCoordinate;
    int scrolls = 0, rebuilds = 0;
    std::array<int, Corners> triangles{};
    std::array<int, Corners> originalTri{};

private:
    static int Wrap(int t) { return ((t % MapTiles) + MapTiles) % MapTiles; }
    Vector3 MakePoint(float worldX, float worldZ) const;
    void FillCorners();
    void ShiftLines(int dx);
    void ShiftRows(int dy);

    std::shared_ptr<Mesh> _mesh;
    MeshRenderer* _renderer = nullptr;
    std::array<float, 129> SIN_TAB_{};
    std::vector<std::array<int, MapTiles>> terrainIndex;
    // The grid in world coordinates, one list of 9 points per line key.
    std::map<int, std::vector<Vector3>> md_vertices;
    std::map<int, std::vector<Vector2>> md_uvs;
    std::vector<int> ml_lineIndex;
    Vector3 offsetToCamera, originCamera, m_PrePosition;
    std::vector<Vector3> newVerts;
    std::vector<Vector2> newUVs, newUV2s;
    std::vector<Color> newColor;
    bool _built = false;
};

}  // namespace meadow
