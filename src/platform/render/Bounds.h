#pragma once
// Bounds: an axis-aligned box given by its centre and half size (extents), in
// whatever space its owner says (mesh bounds are in the mesh's own space).
#include <algorithm>

#include "platform/engine/Math.h"

namespace meadow {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Grows to hold the point.
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        for (int r = 0; r < 3; ++r)
            e[r] = std::fabs(m.m[0][r]) * extents.x + std::fabs(m.m[1][r]) * extents.y + std::fabs(m.m[2][r]) * extents.z;
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace meadow
