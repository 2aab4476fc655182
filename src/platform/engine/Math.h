/*
 * Supplies the scalar helpers, vectors, colour, quaternion, matrix, ray and rectangle that engine
 * code passes around by value. The types hold plain floats, own no memory and share no state, so
 * copies are independent and no order of calls is needed. The == operators compare floats exactly;
 * Mathf::Approximately is the tolerant test. The normalizing and inverting methods defined here
 * answer degenerate input with a fixed value instead of dividing by zero.
 */
#pragma once
// Math: the small value types of the engine layer. Left-handed world with y up
// and z forward (what the game's content was authored for); angles in degrees
// at the API, radians inside. Euler angles apply z, then x, then y.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace meadow {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works on a falling range: a = 10, b = 0, v = 7.5 gives -2.5 / -10 = 0.25. Equal ends return
// 0, which avoids a division by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Returns the target itself once it is within reach, so repeated steps end on it exactly: 0
// towards 10 by 3 goes 3, 6, 9, 10. A negative maxDelta moves away.
inline float MoveTowards(float cur, float target, float maxDelta) {
    return std::fabs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, and has a floor near
    // 9.5e-7 because a purely relative one would shrink to nothing around zero.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
// Two-dimensional gradient noise in about [0, 1].
float PerlinNoise(float x, float y);
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        // Vectors no longer than 1e-5 become zero, since dividing by so small a length would
        // magnify rounding noise. A caller that needs a direction has to handle the zero result.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.Magnitude();
        // A non-negative maxDelta already covers zero distance in the first test; the m == 0 test
        // keeps a negative one from dividing by zero.
        return (m <= maxDelta || m == 0) ? target : cur + d / m * maxDelta;
    }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // From 0..255 channels.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Packed as 0xAABBGGRR (bytes R, G, B, A in memory order on little-endian).
    uint32_t ToRGBA8() const {
        // Clamping comes first so that a channel above 1 cannot spill into the neighbouring byte.
        // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 127.5 + 0.5 = 128.
        auto c = [](float v) { return uint32_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
    }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Hamilton product: a * b rotates by b first and then by a, so the order of the operands
    // matters.
    Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
    // For 90 degrees about y, u = (0, 0.707, 0) and w = 0.707: Forward() gives t = (1.414, 0, 0),
    // then (0, 0, 1) + (1, 0, 0) + (0, 0, -1) = Right().
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Compares components, so q and -q are unequal here although they are the same rotation; Angle
    // gives 0 for that pair.
    constexpr bool operator==(const Quaternion&) const = default;

    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }
    Quaternion Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        // Dividing the conjugate by the squared length makes this the true inverse for non-unit
        // input too; for a unit quaternion n is 1 and only the signs change.
        return n > 0 ? Quaternion{-x / n, -y / n, -z / n, w / n} : Identity();
    }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle between two rotations, degrees.
    static float Angle(Quaternion a, Quaternion b) {
        // fabs folds q and -q together, so the result is the shorter way round, 0..180. The cap at
        // 1 matters because acos returns NaN if rounding pushes its argument higher.
        float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
        // The dot product is the cosine of half the angle, hence the factor 2: a 90 degree turn
        // gives 0.707, acos 45 degrees, result 90. Rotations closer than about 0.16 degrees give
        // exactly 0.
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
    }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in 0..360 that rebuild this rotation with Euler().
    Vector3 EulerAngles() const;
    // Rotation whose forward (+z) looks along `forward` with `up` kept as close as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

// Column-major 4x4 matrix (m[column][row]), column vectors: p' = M * p.
struct Matrix4x4 {
    // Starts as identity, so a default-built matrix leaves points unchanged. Under this convention
    // the translation sits in m[3][0..2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix of a camera at `eye` with rotation `rot` (camera looks along its +z).
    static Matrix4x4 View(Vector3 eye, Quaternion rot);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine
    Vector3 MultiplyVector(Vector3 v) const;
    Vector4 Multiply(Vector4 v) const;
    Matrix4x4 Inverse() const;
    const float* Data() const { return &m[0][0]; }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    // distance is a real length only while direction has unit length, which the code filling the
    // ray must ensure: with a direction of length 2, GetPoint(3) lands 6 away.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high ones outside, so adjoining rects do not both claim
    // their shared border: x = 0, width = 10 takes 0 but not 10. A zero or negative size contains
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace meadow
