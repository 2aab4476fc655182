#pragma once
// Primitives: the low-poly meshes models are built from, made in code. Every
// shape is centred on its own origin (bounds centre at zero), closed (except
// the plane and the quad), wound clockwise seen from outside, and painted
// with one vertex colour. Sizes are in world units; segment counts are
// clamped to sensible minimums.
#include <memory>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace meadow {

class Primitives {
public:
    // A box of `size`; 24 vertices (4 per face, hard edges), 12 triangles.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::One(), Color color = Color::White());
    // An icosphere: 0 subdivisions = 20 faces, each subdivision 4x more (at most 5).
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int subdivisions = 1, Color color = Color::White());
    // A latitude/longitude sphere of `segments` around and `rings` from pole to pole.
    static std::shared_ptr<Mesh> UVSphere(float radius = 0.5f, int segments = 12, int rings = 8,
                                          Color color = Color::White());
    // Upright (along y), capped; `segments` around.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12,
                                          Color color = Color::White());
    // Upright; `height` is the total length tip to tip (at least 2 * radius); `rings` per half sphere.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 4,
                                         Color color = Color::White());
    // Upright, base circle at -height/2, tip at +height/2; capped base.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12,
                                      Color color = Color::White());
    // A flat grid on the xz plane facing up (+y), width along x, depth along z.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int segmentsX = 1,
                                       int segmentsZ = 1, Color color = Color::White());
    // A flat disc on the xz plane facing up, coloured `centre` in the middle fading to `rim` at
    // the edge: with a transparent material and dark colours, a soft blob shadow under an animal.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 16, Color centre = Color::White(),
                                      Color rim = Color::White());
    // A quad on the xy plane facing -z (towards a camera that looks along +z): billboards and
    // text. UV (0,0) at the top-left corner, (1,1) at the bottom-right, as Texture.h has it.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f, Color color = Color::White());
};

}  // namespace meadow
