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

// What each drawn copy of a mesh brings of its own (one attribute set per
// instance): where it stands, how its normals turn, its colour and its squash.
// Parts that share a mesh and a material's state draw in one call.
struct MeshInstance {
    float model[16];    // column-major, object to world
    float normal[9];    // column-major, the inverse transpose of the model's 3x3
    float color[4];     // the material's "_Color"
    float compress[4];  // "_CompressLengthInY", "_CompressLengthInZ", "_CompressPivotY", 0
};

enum InstanceAttribute : int {
    AttrInstanceModel = 7,
    AttrInstanceNormal = 11,
    AttrInstanceColor = 14,
    AttrInstanceCompress = 15
};

// The current context's buffer of MeshInstance records, made on first use.
uint32_t MeshInstanceBuffer();

// Points the attributes of the bound vertex array at the bound MeshVertex buffer,
// and the instance attributes at MeshInstanceBuffer() (one record per instance).
void SetupMeshVertexAttributes();

}  // namespace meadow
