/*
 * Holds a mesh's streams in CPU memory and mirrors them into one vertex array with a vertex and an
 * index buffer. The setters and rebuilding methods change only the CPU side and raise `_version`.
 * BindForDraw compares that number with the one last sent and calls Upload when they differ, so
 * several edits between draws cost one upload. Upload packs the separate streams through
 * Interleave, with OutlineDirections supplying an extra stream when an outline is wanted.
 * Positions have to be set before triangles, because indices are checked against the current
 * vertex count.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/GLApi.h"
#include "platform/render/MeshVertex.h"

namespace meadow {

using namespace glapi;

Mesh::~Mesh() {
    // GL names mean something only in the context generation that made them; deleting older ones
    // could hit unrelated objects of the current context.
    if (Loaded() && _glContext == Generation()) {
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
    }
}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    return m;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    // The GL fields and version keep their initial values, so the clone makes its own buffers and
    // uploads on its first draw.
    auto m = Create(name);
    m->_vertices = _vertices;
    m->_normals = _normals;
    m->_uv = _uv;
    m->_uv2 = _uv2;
    m->_colors = _colors;
    m->_tangents = _tangents;
    m->_triangles = _triangles;
    m->_maxIndex = _maxIndex;
    m->_bounds = _bounds;
    return m;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    _vertices = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> v) { _normals = std::move(v); Touch(); }
void Mesh::SetUV(std::vector<Vector2> v) { _uv = std::move(v); Touch(); }
void Mesh::SetUV2(std::vector<Vector2> v) { _uv2 = std::move(v); Touch(); }
void Mesh::SetColors(std::vector<Color> v) { _colors = std::move(v); Touch(); }
void Mesh::SetTangents(std::vector<Vector4> v) { _tangents = std::move(v); Touch(); }

bool Mesh::SetTriangles(std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("render: mesh '" + name + "' triangles need three indices each, got " +
                   std::to_string(indices.size()));
        return false;
    }
    // All checks run before anything is assigned, so a refused call changes nothing. With 4
    // vertices, index 3 passes and index 4 is refused.
    for (uint32_t i : indices) {
        if (i >= _vertices.size()) {
            Log::Error("render: mesh '" + name + "' triangle index " + std::to_string(i) + " beyond " +
                       std::to_string(_vertices.size()) + " vertices");
            return false;
        }
    }
    _triangles = std::move(indices);
    // Caching the largest index lets BindForDraw check the whole list with one comparison after
    // the vertices change.
    _maxIndex = 0;
    for (uint32_t i : _triangles) _maxIndex = std::max(_maxIndex, i);
    Touch();
    return true;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _uv2.clear();
    _colors.clear();
    _tangents.clear();
    _triangles.clear();
    _maxIndex = 0;
    _bounds = {};
    // The GL buffers stay allocated for reuse; BindForDraw returns 0 for an empty mesh before it
    // reaches them.
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size());
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
        // Clockwise front faces: (b-a) x (c-a) points out of the front; its length is twice the area.
        Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        // The cross product is left unnormalized so that large faces weigh more: a triangle of
        // area 2 adds a vector of length 4, one of area 0.5 adds length 1.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) {
        Vector3 u = v.Normalized();
        // Vertices used by no triangle, or whose faces cancel out, have no direction and get up.
        v = u.SqrMagnitude() > 0 ? u : Vector3::Up();
    }
    _normals = std::move(n);
    Touch();
}

void Mesh::RecalculateNormalsFlat() {
    size_t count = _triangles.size();
    auto expand = [&](auto& stream) {
        using T = typename std::decay_t<decltype(stream)>::value_type;
        // A stream that doesn't match the vertices can't be indexed by them, so it is dropped
        // rather than copied.
        if (stream.size() != _vertices.size()) {
            stream.clear();
            return;
        }
        std::vector<T> out(count);
        for (size_t i = 0; i < count; ++i) out[i] = stream[_triangles[i]];
        stream = std::move(out);
    };
    // The other streams go first, because `expand` reads the old triangles and the old vertex
    // count, both replaced below.
    expand(_uv);
    expand(_uv2);
    expand(_colors);
    expand(_tangents);
    std::vector<Vector3> pos(count), nor(count);
    for (size_t t = 0; t + 2 < count; t += 3) {
        Vector3 a = _vertices[_triangles[t]], b = _vertices[_triangles[t + 1]], c = _vertices[_triangles[t + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        if (face.SqrMagnitude() == 0) face = Vector3::Up();
        pos[t] = a;
        pos[t + 1] = b;
        pos[t + 2] = c;
        nor[t] = nor[t + 1] = nor[t + 2] = face;
    }
    _vertices = std::move(pos);
    _normals = std::move(nor);
    _triangles.resize(count);
    // Each corner now owns a vertex. A quad with 4 vertices and indices 0,1,2, 0,2,3 ends up with
    // 6 vertices and indices 0 to 5.
    for (size_t i = 0; i < count; ++i) _triangles[i] = uint32_t(i);
    // The test for zero keeps the unsigned subtraction from wrapping on a mesh without triangles.
    _maxIndex = count ? uint32_t(count - 1) : 0;
    RecalculateBounds();
    Touch();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 2 and 5 give 2 to 5,
    // not 0 to 5.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    _bounds.SetMinMax(lo, hi);
}

std::vector<Vector3> Mesh::OutlineDirections() const {
    // Vertices split at hard edges share one direction, so the hull has no cracks; its
    // length makes the hull stand `width` off every face meeting there (a box corner
    // moves by (1,1,1) * width).
    const size_t n = _vertices.size();
    const bool hasN = _normals.size() == n;
    auto normal = [&](size_t i) { return hasN ? _normals[i] : Vector3::Up(); };
    auto key = [](Vector3 p) {
        // Rounds to steps of 1/4096 unit and keeps 21 bits per axis, so three axes fit in one
        // 64-bit key and cover a span of 512 units each. 0.5 and 0.50001 both become 2048, which
        // joins split vertices despite tiny differences.
        auto q = [](float v) { return uint64_t(int64_t(std::lround(v * 4096.0f)) & 0x1FFFFF); };
        return q(p.x) | (q(p.y) << 21) | (q(p.z) << 42);
    };
    // The distinct face directions meeting at each position.
    std::unordered_map<uint64_t, std::vector<Vector3>> faces;
    for (size_t i = 0; i < n; ++i) {
        auto& list = faces[key(_vertices[i])];
        Vector3 nn = normal(i).Normalized();
        bool seen = false;
        // Normals within about 2.6 degrees count as one face, so a side built from many triangles
        // doesn't pull the sum towards itself.
        for (const Vector3& f : list) seen = seen || Vector3::Dot(f, nn) > 0.999f;
        if (!seen && nn.SqrMagnitude() > 0) list.push_back(nn);
    }
    std::unordered_map<uint64_t, Vector3> dirs;
    for (auto& [k, list] : faces) {
        Vector3 sum;
        for (const Vector3& f : list) sum += f;
        Vector3 a = sum.Normalized();
        float least = 1.0f;
        for (const Vector3& f : list) least = std::min(least, Vector3::Dot(a, f));
        // Dividing by the smallest cosine makes the shift reach the full width along every face.
        // For a box edge with normals (1,0,0) and (0,1,0), `a` is (0.707,0.707,0), `least` is
        // 0.707 and the result is (1,1,0). The floor of 0.33 limits the length to about 3 at sharp
        // spikes.
        dirs[k] = a.SqrMagnitude() > 0 ? a * (1.0f / std::max(least, 0.33f)) : Vector3{};
    }
    std::vector<Vector3> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 d = dirs[key(_vertices[i])];
        // Where opposite faces cancel out, as on a thin two-sided sheet, each vertex falls back to
        // its own normal.
        out[i] = d.SqrMagnitude() > 0 ? d : normal(i);
    }
    return out;
}

namespace {

// The interleaved vertices of the GL buffer; missing streams take their defaults.
std::vector<MeshVertex> Interleave(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                                   const std::vector<Vector2>& uv, const std::vector<Vector2>& uv2,
                                   const std::vector<Color>& colors, const std::vector<Vector4>& tangents,
                                   const std::vector<Vector3>* outline) {
    size_t n = vertices.size();
    std::vector<MeshVertex> data(n);
    // A stream counts only when it has exactly one entry per vertex, which also keeps the indexing
    // below in range.
    bool hasN = normals.size() == n, hasUv = uv.size() == n, hasUv2 = uv2.size() == n;
    bool hasC = colors.size() == n, hasT = tangents.size() == n;
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& d = data[i];
        d.position = vertices[i];
        d.normal = hasN ? normals[i] : Vector3::Up();
        d.uv = hasUv ? uv[i] : Vector2{};
        d.uv2 = hasUv2 ? uv2[i] : Vector2{};
        d.color = hasC ? colors[i].ToRGBA8() : 0xFFFFFFFFu;
        d.tangent = hasT ? tangents[i] : Vector4{1, 0, 0, 1};
        d.outline = outline ? (*outline)[i] : d.normal;
    }
    return data;
}

}  // namespace

int Mesh::BindForDraw(bool outline) const {
    // These checks come before any GL call, so a return of 0 leaves the current bindings as they
    // were.
    if (!Loaded() || _vertices.empty() || _triangles.empty()) return 0;
    if (_maxIndex >= _vertices.size()) {  // the GPU would read past the vertex buffer
        // Remembering the version limits the log to one line per change instead of one per frame.
        if (_reportedBadVersion != _version) {
            _reportedBadVersion = _version;
            Log::Error("render: mesh '" + name + "' has triangles past its " + std::to_string(_vertices.size()) +
                       " vertices; not drawn");
        }
        return 0;
    }
    // After a context change the old names are forgotten, not deleted. Version 0 differs from the
    // initial 1, so the new buffers get filled below.
    if (_glContext != Generation()) {
        _vao = _vbo = _ibo = 0;
        _glVersion = 0;
        _vboBytes = _iboBytes = 0;
    }
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        _glContext = Generation();
        // The vertex array must be bound first: it records the index buffer binding, and the
        // attribute setup captures the vertex buffer bound at that moment.
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        SetupMeshVertexAttributes();
    } else {
        glBindVertexArray(_vao);
    }
    // A buffer with outline data also serves plain draws, so only the step from plain to outline
    // forces a new upload of an unchanged mesh.
    if (_glVersion != _version || (outline && !_glOutline)) Upload(outline);
    return int(_triangles.size());
}

// Expects this mesh's vertex array to be bound, since the index data goes to whichever index
// buffer that array holds.
void Mesh::Upload(bool outline) const {
    std::vector<Vector3> directions;
    if (outline) directions = OutlineDirections();
    std::vector<MeshVertex> data =
        Interleave(_vertices, _normals, _uv, _uv2, _colors, _tangents, outline ? &directions : nullptr);
    _glOutline = outline;
    // The GL_ARRAY_BUFFER binding is not part of the vertex array, so it has to be set again
    // before each upload.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    size_t vbytes = data.size() * sizeof(MeshVertex);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), data.data(), GL_DYNAMIC_DRAW);
    _vboBytes = vbytes;
    size_t ibytes = _triangles.size() * sizeof(uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), _triangles.data(), GL_DYNAMIC_DRAW);
    _iboBytes = ibytes;
    _glVersion = _version;
}

}  // namespace meadow
