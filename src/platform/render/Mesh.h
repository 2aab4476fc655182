#pragma once
// Mesh: triangles with per-vertex streams (positions, normals, two UV sets,
// colours, tangents), kept on the CPU and uploaded to GL before a draw that
// follows a change, so a mesh can be rebuilt every frame. Triangles wind
// clockwise seen from their front (left-handed world, y up), three indices each.
// Missing streams draw as defaults: normal up, UV zero, colour white.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"

namespace meadow {

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
    // A copy with its own streams (for per-object edits of a shared mesh).
    std::shared_ptr<Mesh> Clone() const;

    std::string name;

    // Streams. Setting vertices keeps the other streams; those of a different length are ignored at draw.
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Vector2>& uv() const { return _uv; }
    const std::vector<Vector2>& uv2() const { return _uv2; }
    const std::vector<Color>& colors() const { return _colors; }
    const std::vector<Vector4>& tangents() const { return _tangents; }
    const std::vector<uint32_t>& triangles() const { return _triangles; }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> v);
    void SetUV(std::vector<Vector2> v);
    void SetUV2(std::vector<Vector2> v);
    void SetColors(std::vector<Color> v);
    void SetTangents(std::vector<Vector4> v);
    // Indices out of range, or a count not a multiple of three, are refused (logged; triangles kept).
    // Triangles left pointing past the vertices by a later SetVertices are not drawn (logged).
    bool SetTriangles(std::vector<uint32_t> indices);
    // Every stream and the triangles emptied.
    void Clear();
    int vertexCount() const { return int(_vertices.size()); }
    int triangleCount() const { return int(_triangles.size() / 3); }

    // Smooth normals: each vertex gets the area-weighted average of the faces that use it
    // (vertices at the same place but split stay split, so hard edges stay hard).
    void RecalculateNormals();
    // Flat normals: every triangle gets its own three vertices (the other streams are
    // copied along) and the face normal. Triangles become 0,1,2, 3,4,5, ...
    void RecalculateNormalsFlat();
    // Bounds of the positions (kept up to date by SetVertices).
    const Bounds& bounds() const { return _bounds; }
    void RecalculateBounds();

    // Paints every vertex with one colour.
    void SetColor(Color c) { SetColors(std::vector<Color>(_vertices.size(), c)); }

    // Bumped on every change (the GL copy follows it).
    uint32_t version() const { return _version; }

    // GL side, used by the renderer: uploads when stale and binds the vertex array;
    // returns the index count to draw, 0 when there is nothing (or no GL). `outline` also
    // fills the outline directions (computed only for meshes drawn with an outline).
    int BindForDraw(bool outline = false) const;
    // Per vertex, where the outline shell pushes it (times the outline width): the
    // normal on smooth surfaces; at hard edges one direction shared by the split
    // vertices, long enough to clear every face meeting there.
    std::vector<Vector3> OutlineDirections() const;

private:
    void Upload(bool outline) const;
    void Touch() { ++_version; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Vector2> _uv2;
    std::vector<Color> _colors;
    std::vector<Vector4> _tangents;
    std::vector<uint32_t> _triangles;
    Bounds _bounds;
    uint32_t _version = 1;
    uint32_t _maxIndex = 0;

    mutable uint32_t _vao = 0, _vbo = 0, _ibo = 0;
    mutable uint32_t _glVersion = 0, _glContext = 0;
    mutable size_t _vboBytes = 0, _iboBytes = 0;
    mutable bool _glOutline = false;
    mutable uint32_t _reportedBadVersion = 0;
};

}  // namespace meadow
