/*
 * Checks the geometry of the built-in shapes and the mesh operations on normals, outlines, bounds
 * and validation. Two helpers work from raw vertices and indices: one derives a triangle's normal
 * from its winding, the other decides whether a surface is closed. The shapes run through one
 * table with expected counts, and the remaining tests build small meshes by hand so that the
 * results can be worked out on paper.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

namespace meadow {
namespace {

// Here t is the position of the triangle's first index, so it goes up in threes. The result is not
// normalised: its length is twice the triangle's area, and zero means a degenerate triangle.
Vector3 FaceNormal(const Mesh& m, size_t t) {
    const auto& v = m.vertices();
    const auto& i = m.triangles();
    return Vector3::Cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// Every edge, with vertices welded by position, is used once in each direction.
bool IsClosed(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    auto id = [&](Vector3 p) {
        // Rounding to a ten-thousandth of a unit lets corners that were split for normals or
        // seams, or differ by float noise, share one id: 0.5 becomes 5000.
        auto k = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // A position seen before keeps its first id, because emplace does not overwrite; a new one
        // gets the next free number.
        return ids.emplace(k, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    const auto& tri = m.triangles();
    for (size_t t = 0; t < tri.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            // The remainder closes the triangle: its edges run 0 to 1, 1 to 2 and 2 to 0.
            int a = id(m.vertices()[tri[t + e]]), b = id(m.vertices()[tri[t + (e + 1) % 3]]);
            edges[{a, b}]++;
        }
    // An edge used twice in one direction means overlapping or flipped faces, and one without its
    // reverse lies on an open border. The count comes first so that the lookup after it never
    // inserts into the map during the loop.
    for (auto& [e, n] : edges)
        if (n != 1 || edges.count({e.second, e.first}) == 0 || edges[{e.second, e.first}] != 1) return false;
    return true;
}

struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    int vertices;
    int triangles;
    bool closed;
};

TEST(PrimitivesTest, CountsClosednessAndOutwardFaces) {
    // Split vertices are counted separately: a box has 6 faces with 4 vertices and 2 triangles
    // each, so 24 and 12. Each subdivision of the 20-sided sphere makes four triangles of one, so
    // two levels give 20 * 16 = 320. The 3x2 plane has 4 * 3 = 12 vertices and 3 * 2 * 2 = 12
    // triangles.
    const PrimitiveCase cases[] = {
        {"box", Primitives::Box({1, 2, 3}), 24, 12, true},
        {"ico0", Primitives::Sphere(1, 0), 12, 20, true},
        {"ico2", Primitives::Sphere(0.5f, 2), 162, 320, true},
        {"uvsphere", Primitives::UVSphere(1, 8, 6), 63, 80, true},
        {"cylinder", Primitives::Cylinder(0.5f, 2, 10), 44, 40, true},
        {"capsule", Primitives::Capsule(0.5f, 2, 8, 3), 72, 96, true},
        {"cone", Primitives::Cone(0.5f, 1, 9), 30, 18, true},
        {"plane", Primitives::Plane(4, 2, 3, 2), 12, 12, false},
        {"quad", Primitives::Quad(2, 1), 4, 2, false},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.vertexCount(), c.vertices);
        EXPECT_EQ(m.triangleCount(), c.triangles);
        EXPECT_EQ(IsClosed(m), c.closed);
        EXPECT_EQ(m.colors().size(), m.vertices().size());
        EXPECT_EQ(m.normals().size(), m.vertices().size());
        EXPECT_NEAR(m.bounds().center.y, 0, 1e-4f);
        for (size_t t = 0; t < m.triangles().size(); t += 3) {
            Vector3 n = FaceNormal(m, t);
            ASSERT_GT(n.SqrMagnitude(), 0) << "degenerate triangle " << t / 3;
            // Stored normals agree with the winding (front faces clockwise).
            Vector3 stored = m.normals()[m.triangles()[t]];
            EXPECT_GT(Vector3::Dot(n, stored), 0) << "triangle " << t / 3;
            if (c.closed) {
                Vector3 mid = (m.vertices()[m.triangles()[t]] + m.vertices()[m.triangles()[t + 1]] +
                               m.vertices()[m.triangles()[t + 2]]) / 3.0f;
                // The closed shapes are convex around the origin, so an outward normal points the
                // same way as the triangle's middle. A flat plane through the origin would give 0,
                // hence only closed shapes are tested.
                EXPECT_GT(Vector3::Dot(n, mid), 0) << "inward triangle " << t / 3;
            }
        }
    }
    // Sizes are honoured.
    EXPECT_NEAR(Primitives::Box({1, 2, 3})->bounds().size().z, 3, 1e-5f);
    // The height includes both round caps.
    EXPECT_NEAR(Primitives::Capsule(0.5f, 3)->bounds().size().y, 3, 1e-5f);
    EXPECT_NEAR(Primitives::Sphere(2, 1)->bounds().extents.x, 2, 1e-4f);
    EXPECT_EQ(Primitives::Plane(1, 1)->normals()[0], Vector3::Up());
}

TEST(MeshTest, SmoothNormalsAverageSharedVerticesAndFlatNormalsSplit) {
    // Two triangles folded along the shared edge x = 0 (a roof), clockwise seen from above.
    auto m = Mesh::Create();
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {-1, -1, 0}, {1, -1, 0}});
    m->SetColors({Color::White(), Color::White(), Color(1, 0, 0), Color(0, 0, 1)});
    ASSERT_TRUE(m->SetTriangles({0, 2, 1, 0, 1, 3}));
    m->RecalculateNormals();
    // The two slopes have normals (-0.71, 0.71, 0) and (0.71, 0.71, 0). On the shared edge their x
    // parts cancel and leave straight up, while vertex 2 belongs to the left slope alone and keeps
    // its normal.
    EXPECT_NEAR(m->normals()[0].x, 0, 1e-5f);
    EXPECT_NEAR(m->normals()[0].y, 1, 1e-5f);
    EXPECT_NEAR(m->normals()[2].x, -std::sqrt(0.5f), 1e-5f);

    m->RecalculateNormalsFlat();
    // Each triangle gets three vertices of its own, so the four become six and the indices simply
    // count up.
    ASSERT_EQ(m->vertexCount(), 6);
    EXPECT_EQ(m->triangles(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // New vertex 1 was the old vertex 2 (red), and new vertex 5 the old vertex 3 (blue), in the
    // order of the old indices.
    EXPECT_EQ(m->colors()[1], Color(1, 0, 0));  // streams follow their vertices
    EXPECT_EQ(m->colors()[5], Color(0, 0, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m->normals()[i].x, -std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(m->normals()[3 + i].x, std::sqrt(0.5f), 1e-5f);
    }
}

TEST(MeshTest, OutlineShellIsWholeAtHardEdgesAndFollowsSmoothNormals) {
    // A box's corners are split three ways; all three move together, by `width` off each face.
    auto box = Primitives::Box();
    std::vector<Vector3> dirs = box->OutlineDirections();
    ASSERT_EQ(dirs.size(), box->vertices().size());
    for (size_t i = 0; i < dirs.size(); ++i) {
        // The unit box has corners at +-0.5. The expected direction is not of unit length: it has
        // 1 along each axis, so that scaling by the width moves every face out by the full width.
        Vector3 corner = box->vertices()[i] * 2.0f;  // (+-1, +-1, +-1)
        EXPECT_NEAR((dirs[i] - corner).Magnitude(), 0, 1e-4f) << "vertex " << i;
    }
    // On a smooth sphere the shell follows the normals.
    auto sphere = Primitives::Sphere(0.5f, 2);
    dirs = sphere->OutlineDirections();
    for (size_t i = 0; i < dirs.size(); ++i)
        EXPECT_NEAR((dirs[i] - sphere->normals()[i].Normalized()).Magnitude(), 0, 2e-2f) << "vertex " << i;
}

TEST(MeshTest, BadTrianglesAreRefusedAndBoundsFollowVertices) {
    auto m = Mesh::Create("m");
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});
    ASSERT_TRUE(m->SetTriangles({0, 2, 1}));
    uint32_t v = m->version();
    Log::Capture log;
    // Index 3 is one past the last vertex, and the next call has two indices, which is no whole
    // triangle. Both are refused with an error, and neither the old triangles nor the version
    // change.
    EXPECT_FALSE(m->SetTriangles({0, 1, 3}));
    EXPECT_FALSE(m->SetTriangles({0, 1}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(m->triangles(), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(m->version(), v);
    EXPECT_EQ(m->bounds().max(), Vector3(1, 2, 0));
    m->SetVertices({{-3, 0, 0}, {1, 0, 0}, {0, 5, 1}});
    // The bounds follow the new vertices without a separate call.
    EXPECT_EQ(m->bounds().min(), Vector3(-3, 0, 0));
    EXPECT_EQ(m->bounds().max(), Vector3(1, 5, 1));
    auto copy = m->Clone();
    // Shrinking the clone leaves the source with its three vertices.
    copy->SetVertices({{0, 0, 0}});
    EXPECT_EQ(m->vertexCount(), 3);
}

}  // namespace
}  // namespace meadow
