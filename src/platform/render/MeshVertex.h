#pragma once
// MeshVertex: the interleaved vertex the renderer uploads for meshes and
// particles, and the attribute locations its shaders read. Internal to the
// render module.
#include <cstdint>

#include "platform/engine/Math.h"

namespace meadow {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Vector2 uv2;
    uint32_t color;  // Color::ToRGBA8()
    Vector4 tangent;
    Vector3 outline;  // smooth direction shared by every vertex at one place (outline hull)
};

enum MeshAttribute : int { AttrPosition = 0, AttrNormal = 1, AttrUv = 2, AttrUv2 = 3, AttrColor = 4, AttrTangent = 5, AttrOutline = 6 };

// Points the attributes of the bound vertex array at the bound MeshVertex buffer.
void SetupMeshVertexAttributes();

}  // namespace meadow
