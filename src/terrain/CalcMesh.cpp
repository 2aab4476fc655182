/*
 * Keeps a fixed-size patch of generated ground with the camera. Start deals height tiles over a
 * map and CreateMeshObject samples the grid; each LateUpdate then moves the object and scrolls the
 * grid by whole cells. Grid points are kept in world space in md_vertices, keyed by line, while
 * ml_lineIndex holds the order of the lines. FillCorners turns them into one mesh vertex per
 * triangle corner, relative to the object.
 */
#include "terrain/CalcMesh.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "terrain/SceneEffects.h"

namespace meadow {
namespace {

// Holds a quarter turn with both ends, hence 129 entries, and is built on first use; sin_tab
// mirrors it for the other three quarters.
const std::array<float, 129>& SinTable() {
    static const std::array<float, 129> table = [] {
        std::array<float, 129> t{};
        for (int i = 0; i <= 128; ++i) t[size_t(i)] = std::sin(float(i) * 2.0f * CalcMesh::PI / float(CalcMesh::TAB_N));
        return t;
    }();
    return table;
}

// The nearest tenth, halfway values to the even tenth.
float Tenth(float n) { return float(std::nearbyint(double(n) * 10.0)) / 10.0f; }

}  // namespace

// Reads row by row: x 2, z 1 in a map 4 wide is red[6]. Coordinates outside are clamped to the
// edge, and a map without data reads as 0. red must hold width times height values.
float DeepHeightMap::At(int x, int z) const {
    if (width <= 0 || height <= 0 || red.empty()) return 0;
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, height - 1);
    return red[size_t(z) * size_t(width) + size_t(x)];
}

// Turns the angle into a step, rounding towards zero, and folds it onto the quarter table; the
// branches rely on 512 steps to the turn. PI / 6 gives step 42 and so about 0.493, not 0.5. Angles
// outside one turn give 0.
float CalcMesh::sin_tab(float a) {
    const auto& tab = SinTable();
    int k = int(a * float(TAB_N) * 0.5f / PI);
    if (k >= 0 && k <= 128) return tab[size_t(k)];
    if (k >= 129 && k <= 255) return tab[size_t(256 - k)];
    if (k >= 256 && k <= 383) return -tab[size_t(k - 256)];
    if (k >= 384 && k <= 511) return -tab[size_t(512 - k)];
    return 0;
}

float CalcMesh::cos_tab(float a) {
    // Cosine is sine a quarter turn ahead. The sum is wrapped only once, so angles below -PI / 2
    // or from 3.5 PI up fall outside the table and give 0.
    float s = a + 1.570796f;
    if (s > 6.283184f) s -= 6.283184f;
    return sin_tab(s);
}

// A smooth bump over a height band: 0 at both ends and 1 in the middle. For a band from 10 to 20,
// h 15 gives 1 and h 12.5 about 0.71. The test for end <= begin also keeps the division from
// meeting zero.
float CalcMesh::CalcScale(float h, float begin, float end) {
    if (h < begin || h > end || end <= begin) return 0;
    return std::clamp(sin_tab((end - h) * PI / (end - begin)), 0.0f, 1.0f);
}

// Blend weights for four ground layers, one per colour channel. The first takes what the three
// bands leave, so the weights add up to 1: a grass weight of 0.3 alone gives (0.7, 0.3, 0, 0).
Color CalcMesh::calColor(Vector3 p) const {
    float g = CalcScale(p.y, _Grass2Height.x, _Grass2Height.y);
    float s = CalcScale(p.y, _SandHeight.x, _SandHeight.y);
    float s2 = CalcScale(p.y, _Sand2Height.x, _Sand2Height.y);
    return Color(1 - g - s - s2, g, s, s2);
}

int CalcMesh::TileOf(int c) {
    // Whole tiles towards zero, as the map was laid out; the caller wraps the result.
    int t = c / TileSize;
    if (c < -(TileSize - 1)) t = MapTiles - std::abs(c / TileSize);
    return t;
}

// Returns a signed offset around the level highInterval / 255, so a texel at exactly that level
// changes nothing.
float CalcMesh::GetAdditionalHighmap(int x, int z, float scale) const {
    if (terrainIndex.empty()) return 0;
    int k = TileIndex(TileOf(x), TileOf(z));
    // 999 is the mark Start leaves on a map cell without a height tile.
    if (k == 999 || k < 0 || !ma_deepTex || k >= int(ma_deepTex->size())) return 0;
    // C++ % keeps the sign of the left operand, so the second step is needed for negative
    // positions: x = -1 becomes TileSize - 1.
    int px = ((x % TileSize) + TileSize) % TileSize;
    int pz = ((z % TileSize) + TileSize) % TileSize;
    return ((*ma_deepTex)[size_t(k)].At(px, pz) - highInterval / 255.0f) * scale;
}

float CalcMesh::HeightAt(float worldX, float worldZ) const {
    float u = worldX / width + _seedX, v = worldZ / height + _seedZ;
    // Rounding the noise to tenths makes terraces: with heightScale 30, noise of 0.43 counts as
    // 0.4 and gives 12, and neighbouring levels lie 3 apart.
    float n = Tenth(Mathf::PerlinNoise(u / _relief, v / _relief));
    float b = std::clamp(heightScale * n + m_horizonClamp.z, m_horizonClamp.x, m_horizonClamp.y);
    float d = GetAdditionalHighmap(int(worldX), int(worldZ), deepTexScale);
    // The tile offset scales with the base height and is added after the clamp, so the result may
    // leave the m_horizonClamp range. Base 20 with d 0.1 gives 22.
    return b + d * b;
}

Vector3 CalcMesh::MakePoint(float worldX, float worldZ) const { return {worldX, HeightAt(worldX, worldZ), worldZ}; }

void CalcMesh::Awake() {
    _renderer = gameObject()->GetComponent<MeshRenderer>();
    reflectMap = gameObject()->GetComponent<ReflectMap>();
}

void CalcMesh::Start() {
    // The fixed seed deals the same tiles on each run as long as the rate and the number of height
    // maps stay the same.
    SubtractiveRandom generator(1000);
    terrainIndex.assign(MapTiles, {});
    for (int i = 0; i < MapTiles; ++i)
        for (int j = 0; j < MapTiles; ++j) {
            int r = generator.Next(0, 1000);
            int k = 999;
            // A rate of 0.25 gives a tile to draws below 250. The second draw happens only then,
            // so changing the rate also changes the tiles dealt after it.
            if (ma_deepTex && !ma_deepTex->empty() && needAddDeepTexRate * 1000.0f > float(r))
                k = generator.Next(0, int(ma_deepTex->size()));
            terrainIndex[size_t(i)][size_t(j)] = k;
        }
    ml_lineIndex.clear();
    for (int i = 0; i < YLength; ++i) ml_lineIndex.push_back(i);
    // Must come before CreateMeshObject, which places the grid by offsetToCamera.
    if (m_camTrans) {
        originCamera = m_camTrans->position();
        offsetToCamera = transform()->position() - originCamera;
    }
    CreateMeshObject();
}

// line counts from the current front line, not by key. Neither index is checked against the grid
// size; a line without stored points gives a zero vector.
Vector3 CalcMesh::GridPoint(int line, int point) const {
    auto it = md_vertices.find(ml_lineIndex[size_t(line)]);
    return it == md_vertices.end() ? Vector3{} : it->second[size_t(point)];
}

// Samples the whole grid anew around the camera. The Mesh itself is made once and refilled on
// later calls, so the renderer keeps its reference.
std::shared_ptr<Mesh> CalcMesh::CreateMeshObject() {
    Vector3 cam = m_camTrans ? m_camTrans->position() : Vector3{};
    Vector3 p = cam + offsetToCamera;
    // floor, not a cast, so that positions below zero land in the right cell: -0.5 becomes -1, not
    // 0.
    offset = {std::floor(p.x / width), std::floor(p.z / height)};
    prePos = offset;
    curCoordinate = {p.x / (width * 9), p.z / (height * 9)};
    md_vertices.clear();
    md_uvs.clear();
    // Line keys restart from the grid's origin cell.
    ml_lineIndex.clear();
    for (int i = 0; i < YLength; ++i) ml_lineIndex.push_back(i);
    for (int key : ml_lineIndex) {
        auto& line = md_vertices[key];
        auto& uvs = md_uvs[key];
        for (int j = 0; j < XLength; ++j) {
            float x = (float(j) + offset.x) * width, z = (float(key) + offset.y) * height;
            line.push_back(MakePoint(x, z));
            uvs.push_back({(float(j) + offset.x) / 8.0f, (float(key) + offset.y) / 8.0f});
        }
    }
    int i = 0;
    for (int j = 0; j < YLength - 1; ++j)
        for (int k = 0; k < XLength - 1; ++k) {
            // a and b are the same point on this line and the next. The first cell gives the
            // triangles (0, XLength, XLength + 1) and (0, XLength + 1, 1).
            int a = k + XLength * j, b = k + XLength * (j + 1);
            triangles[size_t(i++)] = a;
            triangles[size_t(i++)] = b;
            triangles[size_t(i++)] = b + 1;
            triangles[size_t(i++)] = a;
            triangles[size_t(i++)] = b + 1;
            triangles[size_t(i++)] = a + 1;
        }
    originalTri = triangles;
    if (!_mesh) {
        _mesh = Mesh::Create("Terrain");
        std::vector<uint32_t> identity(Corners);
        // Corners are not shared between triangles, so the index list simply counts up and need
        // not change when the grid scrolls.
        for (int c = 0; c < Corners; ++c) identity[size_t(c)] = uint32_t(c);
        newVerts.assign(Corners, {});
        _mesh->SetVertices(newVerts);
        _mesh->SetTriangles(identity);
        if (_renderer) _renderer->SetMesh(_mesh);
    }
    RebuildMeshData();
    ++rebuilds;
    _built = true;
    m_PrePosition = transform()->position();
    return _mesh;
}

void CalcMesh::FillCorners() {
    // The grid in slot order, then one entry per triangle corner.
    std::vector<Vector3> grid;
    std::vector<Vector2> uv;
    grid.reserve(XLength * YLength);
    uv.reserve(XLength * YLength);
    // Going through ml_lineIndex puts the lines in spatial order, which the slot numbers in
    // originalTri depend on.
    for (int key : ml_lineIndex) {
        const auto& line = md_vertices[key];
        const auto& uvs = md_uvs[key];
        grid.insert(grid.end(), line.begin(), line.end());
        uv.insert(uv.end(), uvs.begin(), uvs.end());
    }
    // originalTri indexes a full grid, so a short one would be read past its end; the mesh then
    // keeps its previous contents.
    if (grid.size() != size_t(XLength * YLength)) {
        Log::Error("a_vertices.Count error!");
        return;
    }
    Vector3 at = transform()->position();
    newVerts.resize(Corners);
    newUVs.resize(Corners);
    newUV2s.resize(Corners);
    newColor.resize(Corners);
    for (int c = 0; c < Corners; ++c) {
        const Vector3& w = grid[size_t(originalTri[size_t(c)])];
        // Only x and z become relative to the object; y stays the world height. The object must
        // therefore already be at its new position.
        newVerts[size_t(c)] = {w.x - at.x, w.y, w.z - at.z};
        newUVs[size_t(c)] = uv[size_t(originalTri[size_t(c)])];
        newUV2s[size_t(c)] = {w.x / width, w.z / height};
        newColor[size_t(c)] = calColor(w);
    }
    _mesh->SetVertices(newVerts);
    _mesh->SetUV(newUVs);
    _mesh->SetUV2(newUV2s);
    _mesh->SetColors(newColor);
    _mesh->RecalculateNormals();
}

void CalcMesh::RebuildMeshData() {
    if (_mesh) FillCorners();
}

// Scrolls along x: for each step every line loses the point at one end and gains a freshly sampled
// one at the other, so its length stays the same. The line keys do not change.
void CalcMesh::ShiftLines(int dx) {
    for (int key : ml_lineIndex) {
        auto& line = md_vertices[key];
        auto& uvs = md_uvs[key];
        for (int s = 0; s < std::abs(dx); ++s) {
            if (dx > 0) {
                Vector3 last = line.back() + Vector3{width, 0, 0};
                Vector2 lastUV = uvs.back() + Vector2{1.0f / float(XLength - 1), 0};
                line.erase(line.begin());
                uvs.erase(uvs.begin());
                line.push_back(MakePoint(last.x, last.z));
                uvs.push_back(lastUV);
            } else {
                Vector3 first = line.front() - Vector3{width, 0, 0};
                Vector2 firstUV = uvs.front() - Vector2{1.0f / float(XLength - 1), 0};
                line.pop_back();
                uvs.pop_back();
                line.insert(line.begin(), MakePoint(first.x, first.z));
                uvs.insert(uvs.begin(), firstUV);
            }
        }
    }
}

// Scrolls along z by adding a line beyond one edge and dropping the one at the other. With keys 0
// to 4, dy 1 leaves 1 to 5 and dy -1 leaves -1 to 3, so keys can be negative.
void CalcMesh::ShiftRows(int dy) {
    for (int s = 0; s < std::abs(dy); ++s) {
        int from = dy > 0 ? ml_lineIndex.back() : ml_lineIndex.front();
        int key = dy > 0 ? from + 1 : from - 1;
        float step = dy > 0 ? height : -height;
        float uvStep = (dy > 0 ? 1.0f : -1.0f) / float(YLength - 1);
        std::vector<Vector3> line;
        std::vector<Vector2> uvs;
        // The new line takes its x positions from the edge line and samples its heights afresh. It
        // is complete before anything is erased.
        for (size_t j = 0; j < md_vertices[from].size(); ++j) {
            Vector3 q = md_vertices[from][j] + Vector3{0, 0, step};
            line.push_back(MakePoint(q.x, q.z));
            uvs.push_back(md_uvs[from][j] + Vector2{0, uvStep});
        }
        int drop = dy > 0 ? ml_lineIndex.front() : ml_lineIndex.back();
        md_vertices.erase(drop);
        md_uvs.erase(drop);
        if (dy > 0) {
            ml_lineIndex.erase(ml_lineIndex.begin());
            ml_lineIndex.push_back(key);
        } else {
            ml_lineIndex.pop_back();
            ml_lineIndex.insert(ml_lineIndex.begin(), key);
        }
        md_vertices[key] = std::move(line);
        md_uvs[key] = std::move(uvs);
    }
}

// Does nothing until the first build. needCal asks for one full rebuild and is cleared before it
// runs.
void CalcMesh::changeVertices() {
    if (!_built) return;
    if (needCal) {
        needCal = false;
        CreateMeshObject();
    }
    Vector3 cam = m_camTrans ? m_camTrans->position() : Vector3{};
    Vector3 p = cam + offsetToCamera;
    offset = {std::floor(p.x / height), std::floor(p.z / width)};
    curCoordinate = {p.x / width, p.z / height};
    Vector3 own = transform()->position();
    // The object follows the camera in x and z and keeps its own height. This comes before the
    // mesh is filled, because the corners are stored relative to it.
    transform()->SetPosition({cam.x + offsetToCamera.x, own.y, cam.z + offsetToCamera.z});
    // Whole cells moved since the last build or scroll: from cell 4 to cell 6 gives 2, and each
    // line then drops two points at its front.
    int dx = int(std::floor(offset.x - prePos.x));
    int dy = int(std::floor(offset.y - prePos.y));
    // A jump of a whole grid or more: build it anew where the camera is.
    if (std::abs(dx) >= XLength || std::abs(dy) >= YLength) {
        CreateMeshObject();
        return;
    }
    if (dx != 0) ShiftLines(dx);
    if (dy != 0) ShiftRows(dy);
    Vector3 now = transform()->position();
    if (dx != 0 || dy != 0) {
        ++scrolls;
        FillCorners();
        // Moves on only after a scroll, so that small movements add up until a cell border is
        // crossed.
        prePos = offset;
    } else if (now.x != m_PrePosition.x || now.z != m_PrePosition.z) {
        // Only the object moved: shift the corners back so the ground keeps its place.
        Vector3 d{m_PrePosition.x - now.x, 0, m_PrePosition.z - now.z};
        // If the object went from x 10 to 10.5, each corner moves by -0.5. Heights, colours and
        // normals stay valid, so only the positions are sent.
        for (Vector3& v : newVerts) v += d;
        _mesh->SetVertices(newVerts);
    }
    m_PrePosition = now;
}

void CalcMesh::LateUpdate() { changeVertices(); }

}  // namespace meadow
