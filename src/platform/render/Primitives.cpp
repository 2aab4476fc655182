/*
 * Computes vertex positions, normals, texture coordinates and triangle indices for simple shapes
 * and hands them over as a Mesh. A shape function fills a local Builder: Add stores a vertex and
 * returns its index, Tri and Quad join such indices, and Finish moves the arrays out, so it comes
 * last and once. Winding is settled in Tri, which flips a triangle that faces the reference point
 * its caller passes, so callers need not order corners by hand. UVSphere, Cylinder, Capsule and
 * Cone sweep a profile through Revolve, and the two with flat ends close them with Cap.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace meadow {

namespace {

using Mathf::PI;

// Collects vertices and triangles, turning every triangle so its front faces
// away from an inside point (all shapes here are convex around it).
struct Builder {
    // Parallel arrays: entry i of each one belongs to vertex i, so vertices go in through Add,
    // which grows all three together.
    std::vector<Vector3> pos, nor;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;

    uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
        pos.push_back(p);
        nor.push_back(n);
        uv.push_back(t);
        return uint32_t(pos.size() - 1);
    }
    // Front face away from `inside`.
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vector3 inside) {
        Vector3 pa = pos[a], pb = pos[b], pc = pos[c];
        // The cross product is twice the triangle's area long, so this limit drops areas below
        // about 5e-8. The vertices of a dropped triangle stay, which keeps indices already handed
        // out valid.
        Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        if (n.SqrMagnitude() < 1e-14f) return;  // degenerate (pole fans)
        Vector3 mid = (pa + pb + pc) / 3.0f;
        if (Vector3::Dot(n, mid - inside) < 0) std::swap(b, c);
        tri.push_back(a);
        tri.push_back(b);
        tri.push_back(c);
    }
    // The corners must follow the outline, since the split runs along the diagonal a-c. When two
    // neighbouring corners coincide, one half is dropped by Tri and the other still covers the
    // area.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 inside) {
        Tri(a, b, c, inside);
        Tri(a, c, d, inside);
    }
    std::shared_ptr<Mesh> Finish(const char* name, Color color) {
        auto m = Mesh::Create(name);
        m->SetVertices(std::move(pos));
        m->SetNormals(std::move(nor));
        m->SetUV(std::move(uv));
        // The count is read from the mesh because pos has already been moved from.
        m->SetColors(std::vector<Color>(m->vertices().size(), color));
        m->SetTriangles(std::move(tri));
        return m;
    }
};

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(Vector3 size, Color color) {
    Builder b;
    Vector3 h = size * 0.5f;
    // Each face: normal axis, then the two in-plane axes.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The first in-plane axis must not be parallel to the normal, or the cross product below
        // would be zero; so the y faces take x and the others take y.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 v = Vector3::Cross(n, u);
        uint32_t idx[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            Vector3 p = n + u * su[i] + v * sv[i];
            // p is a corner of the cube from -1 to 1, stretched to the half size. For size (2, 4,
            // 6) the first corner of the +x face is (1, -1, -1), which becomes (1, -2, -3) with UV
            // (0, 1).
            idx[i] = b.Add(Vector3::Scale(p, h), n, {(su[i] + 1) * 0.5f, (1 - sv[i]) * 0.5f});
        }
        b.Quad(idx[0], idx[1], idx[2], idx[3], Vector3::Zero());
    }
    return b.Finish("Box", color);
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int subdivisions, Color color) {
    // Five levels already give 20 * 4^5 = 20480 triangles.
    subdivisions = std::clamp(subdivisions, 0, 5);
    // With the golden ratio these twelve points are the corners of a regular icosahedron. They are
    // kept at unit length until the end, so each one also serves as its own normal.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3& p : v) p = p.Normalized();
    std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1,  0, 1, 7,   0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                               11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2,  3, 2, 6, 3, 6, 8,
                               3, 8, 9,  4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
        auto mid = [&](uint32_t a, uint32_t b) {
            // Two triangles sharing an edge may name its ends in either order. Sorting the pair
            // makes both find the same midpoint, so level 1 has 12 + 30 = 42 vertices and no
            // duplicates.
            auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            v.push_back(((v[a] + v[b]) * 0.5f).Normalized());
            uint32_t i = uint32_t(v.size() - 1);
            mids[key] = i;
            return i;
        };
        std::vector<uint32_t> next;
        for (size_t i = 0; i < f.size(); i += 3) {
            uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one replace the parent, using only indices, so
            // v may grow while f is being read.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(next);
    }
    Builder b;
    for (const Vector3& p : v) {
        float u = 0.5f + std::atan2(p.x, p.z) / (2 * PI);
        // Rounding in Normalized can leave y slightly beyond 1, where asin gives NaN, hence the
        // clamp. The top pole gets 0 and the bottom pole 1.
        float w = 0.5f - std::asin(std::clamp(p.y, -1.0f, 1.0f)) / PI;
        b.Add(p * radius, p, {u, w});
    }
    for (size_t i = 0; i < f.size(); i += 3) b.Tri(f[i], f[i + 1], f[i + 2], Vector3::Zero());
    return b.Finish("Sphere", color);
}

namespace {
// Rings of a surface of revolution around y: profile points (radius, y) with
// their normals in the (r, y) plane; rings of zero radius collapse to one point.
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals,
             int segments, Vector3 inside) {
    std::vector<std::vector<uint32_t>> rings;
    for (size_t r = 0; r < profile.size(); ++r) {
        std::vector<uint32_t> ring;
        // v follows the row number, not the distance along the profile, so unevenly spaced rows
        // stretch the texture.
        float v = float(r) / float(std::max<size_t>(1, profile.size() - 1));
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * PI * float(s) / float(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vector3 p{profile[r].x * c, profile[r].y, profile[r].x * sn};
            Vector3 n = Vector3{profileNormals[r].x * c, profileNormals[r].y, profileNormals[r].x * sn}.Normalized();
            // The extra column exists so that u can reach 1 where it also starts at 0. In floats
            // the sine of a full turn is not quite 0, so a computed position could leave a
            // hairline crack.
            if (s == segments) {  // the seam reuses the first position exactly
                p = b.pos[ring[0]];
            }
            ring.push_back(b.Add(p, n, {float(s) / float(segments), v}));
        }
        rings.push_back(std::move(ring));
    }
    // Next to a pole row, two corners of the quad share a position and just one triangle per
    // segment survives.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s)
            b.Quad(rings[r][s], rings[r][s + 1], rings[r + 1][s + 1], rings[r + 1][s], inside);
}

// The cap gets vertices of its own, because its normal differs from the side's and sharing them
// would smooth the rim. No seam column is needed: the flat UV mapping agrees at angle 0 and at a
// full turn.
void Cap(Builder& b, float radius, float y, float ny, int segments) {
    Vector3 n{0, ny, 0};
    uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int s = 0; s < segments; ++s) {
        float a = 2 * PI * float(s) / float(segments);
        ring.push_back(b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n,
                             {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)}));
    }
    // One unit behind the cap, against its normal, so the triangles face the way ny points
    // whatever the height of the solid.
    Vector3 inside{0, y - ny, 0};
    for (int s = 0; s < segments; ++s) b.Tri(centre, ring[s], ring[(s + 1) % segments], inside);
}
}  // namespace

std::shared_ptr<Mesh> Primitives::UVSphere(float radius, int segments, int rings, Color color) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float a = PI * float(r) / float(rings);  // 0 at the top
        Vector2 n{std::sin(a), std::cos(a)};
        profile.push_back({radius * n.x, radius * n.y});
        normals.push_back(n);
    }
    // The sine of a float PI is not exactly 0; pinning the radius puts all points of a pole row in
    // one place, so Tri sees true zero areas there.
    profile.front().x = profile.back().x = 0;
    Builder b;
    Revolve(b, profile, normals, segments, Vector3::Zero());
    return b.Finish("UVSphere", color);
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Builder b;
    Revolve(b, {{radius, h}, {radius, -h}}, {{1, 0}, {1, 0}}, segments, Vector3::Zero());
    Cap(b, radius, h, 1, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Finish("Cylinder", color);
}

std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, int rings, Color color) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Keeps half from going negative, which would push the two half spheres into each other. With
    // radius 0.5 and height 2, half is 0.5 and the straight side runs from y 0.5 to -0.5.
    height = std::max(height, 2 * radius);
    float half = height * 0.5f - radius;  // centre of each half sphere
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= rings; ++r) {  // top half sphere, pole to equator
        float a = 0.5f * PI * float(r) / float(rings);
        Vector2 n{std::sin(a), std::cos(a)};
        profile.push_back({radius * n.x, half + radius * n.y});
        normals.push_back(n);
    }
    // The equator appears in both halves; the strip between those two rows is the straight side.
    for (int r = 0; r <= rings; ++r) {  // bottom half, equator to pole
        float a = 0.5f * PI + 0.5f * PI * float(r) / float(rings);
        Vector2 n{std::sin(a), std::cos(a)};
        profile.push_back({radius * n.x, -half + radius * n.y});
        normals.push_back(n);
    }
    profile.front().x = profile.back().x = 0;
    if (half < 1e-6f) {  // a sphere: drop the duplicated equator
        // Index rings + 1 is the first row of the bottom half. Removing it from both lists keeps
        // them paired and lets v advance evenly, without a step spent on a strip of no height.
        profile.erase(profile.begin() + rings + 1);
        normals.erase(normals.begin() + rings + 1);
    }
    Builder b;
    Revolve(b, profile, normals, segments, Vector3::Zero());
    return b.Finish("Capsule", color);
}

std::shared_ptr<Mesh> Primitives::Cone(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    float len = std::sqrt(radius * radius + height * height);
    // Perpendicular to the slope in the (r, y) plane: radius 0.5 and height 1 give about (0.89,
    // 0.45). The fallback avoids dividing by zero when both sizes are 0.
    Vector2 n = len > 0 ? Vector2{height / len, radius / len} : Vector2{1, 0};
    Builder b;
    Revolve(b, {{0, h}, {radius, -h}}, {n, n}, segments, Vector3{0, -h * 0.5f, 0});
    Cap(b, radius, -h, -1, segments);
    return b.Finish("Cone", color);
}

std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int segmentsX, int segmentsZ, Color color) {
    segmentsX = std::max(segmentsX, 1);
    segmentsZ = std::max(segmentsZ, 1);
    Builder b;
    for (int z = 0; z <= segmentsZ; ++z)
        for (int x = 0; x <= segmentsX; ++x) {
            float u = float(x) / float(segmentsX), v = float(z) / float(segmentsZ);
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, 1 - v});
        }
    Vector3 below{0, -1, 0};
    for (int z = 0; z < segmentsZ; ++z)
        for (int x = 0; x < segmentsX; ++x) {
            // Vertices lie row by row along x. With segmentsX = 2 a row has 3, so cell x = 1, z =
            // 1 starts at 4 and uses corners 4, 5, 8 and 7.
            uint32_t i = uint32_t(z * (segmentsX + 1) + x);
            uint32_t row = uint32_t(segmentsX + 1);
            // Quads are flat, so "away from below" faces them up wherever they are.
            Builder& bb = b;
            Vector3 ref = bb.pos[i] + below;
            bb.Tri(i, i + 1, i + row + 1, ref);
            bb.Tri(i, i + row + 1, i + row, ref);
        }
    return b.Finish("Plane", color);
}

std::shared_ptr<Mesh> Primitives::Disc(float radius, int segments, Color centre, Color rim) {
    segments = std::max(segments, 3);
    Builder b;
    // The centre must be added first: the rim indices below start at 1, and the recolouring after
    // Finish relies on vertex 0.
    uint32_t c = b.Add({0, 0, 0}, Vector3::Up(), {0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
        float a = 2 * PI * float(s) / float(segments);
        b.Add({radius * std::cos(a), 0, radius * std::sin(a)}, Vector3::Up(),
              {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
        b.Tri(c, uint32_t(1 + s), uint32_t(1 + (s + 1) % segments), Vector3{0, -1, 0});
    // Finish paints everything in the rim colour, then a changed copy of the colours goes back in;
    // interpolation across the triangles makes the fade.
    auto m = b.Finish("Disc", rim);
    std::vector<Color> colors = m->colors();
    colors[0] = centre;
    m->SetColors(std::move(colors));
    return m;
}

std::shared_ptr<Mesh> Primitives::Quad(float width, float height, Color color) {
    Builder b;
    float w = width * 0.5f, h = height * 0.5f;
    Vector3 n{0, 0, -1};
    uint32_t tl = b.Add({-w, h, 0}, n, {0, 0});
    uint32_t tr = b.Add({w, h, 0}, n, {1, 0});
    uint32_t br = b.Add({w, -h, 0}, n, {1, 1});
    uint32_t bl = b.Add({-w, -h, 0}, n, {0, 1});
    // The reference point lies on the +z side, so both triangles face -z like the normals.
    b.Quad(tl, tr, br, bl, {0, 0, 1});
    return b.Finish("Quad", color);
}

}  // namespace meadow
