/*
 * Implements rotations, 4x4 matrices and repeatable 2D noise. Matrices are stored as
 * m[column][row] and multiply column vectors, so in a product the right-hand factor acts first.
 * Quaternions and matrices share one set of axes: x right, y up, z forward, with cameras looking
 * along +z. Rotation code works on unit quaternions and takes angles in degrees, converting to
 * radians inside.
 */
#include "platform/engine/Math.h"

namespace meadow {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about y gives h = 45 degrees and about {0,
    // 0.707, 0, 0.707}.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
}

// Undoes Euler by reading the angles from entries of the matrix Ry * Rx * Rz, where m12 is
// -sin(x). The angles may differ from those given to Euler yet describe the same rotation.
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix entries needed for the y-x-z decomposition.
    float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2
    float sx = -m12;
    // Rounding can push the value just past 1, where asin returns NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // With z taken as 0, m20 is -sin(y) and m00 is cos(y), so atan2 gives y alone.
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    // Brings angles into 0..360: -90 becomes 270. Values within a hair of 360 become 0, so a tiny
    // negative rounding error does not read as a full turn.
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // The cross product vanishes when up is parallel to forward, so another helper axis is used:
    // world up, or right when forward itself is nearly vertical.
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f);
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Matrix columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large enough to divide by; s is four times
    // that component. For the identity the trace is 3, s = 4 and w = 0.25 * 4 = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite vectors have no usable cross product, so any axis perpendicular to a serves for the
    // half turn. Right fails when a lies along x, and then Up is used.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalizing that yields the
    // half-angle quaternion without trigonometry. At 90 degrees both parts are 1 and become 0.707.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(theta) approaches 0 and the division below loses precision,
    // so a normalized straight blend is used.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Ends exactly on the target once it is in reach, and keeps a zero angle out of the division.
    // With 90 degrees to go and a limit of 30, Slerp gets t = 1/3.
    if (angle <= maxDegrees || angle == 0) return to;
    return Slerp(from, to, maxDegrees / angle);
}

// Scales first, then rotates, then moves. Each scale factor multiplies one whole column, and
// column 3 holds the translation. The rotation formula needs a unit quaternion.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x; r.m[0][1] = 2 * (xy + wz) * s.x; r.m[0][2] = 2 * (xz - wy) * s.x; r.m[0][3] = 0;
    r.m[1][0] = 2 * (xy - wz) * s.y; r.m[1][1] = (1 - 2 * (xx + zz)) * s.y; r.m[1][2] = 2 * (yz + wx) * s.y; r.m[1][3] = 0;
    r.m[2][0] = 2 * (xz + wy) * s.z; r.m[2][1] = 2 * (yz - wx) * s.z; r.m[2][2] = (1 - 2 * (xx + yy)) * s.z; r.m[2][3] = 0;
    r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z; r.m[3][3] = 1;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    // Maps camera space (looking along +z) to GL clip space.
    Matrix4x4 r;
    float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    for (auto& c : r.m) for (float& v : c) v = 0;
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    r.m[2][2] = (f + n) / (f - n);
    // Copies camera z into clip w, so the later divide shrinks distant things. Depth n maps to -1
    // and f to 1: with n = 1 and f = 3 the entries are 2 and -3, giving -1/1 and 3/3.
    r.m[2][3] = 1;
    r.m[3][2] = -2 * f * n / (f - n);
    return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and rt = 800, x = 0 gives -1 and x = 800 gives 1.
// Entries not set here keep their default-constructed values, so this depends on those being the
// identity's.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r.m[0][0] = 2 / (rt - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = 2 / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

// The view matrix is the inverse of the camera's pose: it takes world points into the camera's own
// space.
Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion rot) {
    return TRS(eye, rot, Vector3::One()).Inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rw = 0; rw < 4; ++rw)
            r.m[c][rw] = m[0][rw] * o.m[c][0] + m[1][rw] * o.m[c][1] + m[2][rw] * o.m[c][2] + m[3][rw] * o.m[c][3];
    return r;
}

Vector4 Matrix4x4::Multiply(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    // A zero w is treated as 1, so the division cannot produce infinities from it.
    float w = r.w != 0 ? r.w : 1;
    return {r.x / w, r.y / w, r.z / w};
}

// Skips the divide by w, which suits matrices whose bottom row is 0, 0, 0, 1, such as those from
// TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // With w = 0 the translation column drops out, so directions turn and scale but do not move.
    Vector4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

// Computes the cofactors, already transposed, and divides them by the determinant. The flat
// indexing works for either storage order, since transposing and inverting can be swapped.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A matrix that flattens space, for example with a scale of 0 on one axis, has no inverse; the
    // default-constructed matrix is returned.
    if (det == 0) return r;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return r;
}

namespace {
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits of h choose one of eight directions; the result is the dot product of that
// direction with the offset.
float Grad(int h, float x, float y) {
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
const uint8_t* Perm() {
    static uint8_t p[512];
    static bool init = false;
    if (!init) {
        // A fixed permutation so noise is the same on every run.
        uint32_t s = 0x9E3779B9u;
        uint8_t base[256];
        for (int i = 0; i < 256; ++i) base[i] = uint8_t(i);
        // Shuffles by swapping each entry with one at or below it, so base still holds every value
        // 0..255 once. Changing the seed or the constants changes all noise.
        for (int i = 255; i > 0; --i) {
            s = s * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly, so they are shifted away first.
            int j = int((s >> 8) % uint32_t(i + 1));
            std::swap(base[i], base[j]);
        }
        // The table is stored twice so corner lookups need no wrapping: the largest index is 255 +
        // 255 + 1 = 511.
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
        init = true;
    }
    return p;
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    const uint8_t* p = Perm();
    float fx = std::floor(x), fy = std::floor(y);
    // The pattern repeats every 256 units. Negative input works as well: x = -0.25 has floor -1,
    // which becomes cell 255 with an offset of 0.75.
    int xi = int(fx) & 255, yi = int(fy) & 255;
    float xf = x - fx, yf = y - fy;
    float u = Fade(xf), v = Fade(yf);
    // Hashes the four cell corners; the first letter stands for the x side and the second for the
    // y side. Neighbouring cells hash a shared corner alike, which keeps the noise continuous.
    int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // Shifts the signed blend to 0..1. At whole-number coordinates the offset is zero, so the
    // result there is 0.5.
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

}  // namespace meadow
