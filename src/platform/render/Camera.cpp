/*
 * Keeps a registry of enabled cameras and converts between window pixels, viewport coordinates and
 * world space. Enabling adds a camera and disabling or destruction removes it; main and allCameras
 * read that list. Screen-to-world calls go from pixel to normalised device coordinates to camera
 * space and then through the transform, and the world-to-screen calls run the same steps
 * backwards. Both directions must keep the same field-of-view clamp and aspect as the projection
 * matrix, or picking drifts from the picture.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/render/Screen.h"

namespace meadow {

namespace {
ObjectRegistry<Camera>& Enabled() {
    static ObjectRegistry<Camera> cameras;
    return cameras;
}
}  // namespace

// Keeps a dangling pointer out of the registry if the camera was not disabled first.
Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() { Enabled().Add(this); }

void Camera::OnDisable() { Enabled().Remove(this); }

// The first usable camera tagged MainCamera wins, whatever its depth; otherwise the first usable
// one, or null when there is none.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled().items()) {
        if (!c->isActiveAndEnabled() || c->IsDestroyed()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled().items())
        if (c->isActiveAndEnabled() && !c->IsDestroyed()) out.push_back(c);
    // Stable, so cameras of equal depth keep their registry order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// At least one pixel, so aspect never divides by zero.
float Camera::pixelWidth() const { return std::max(1.0f, rect.width * float(Screen::width())); }
float Camera::pixelHeight() const { return std::max(1.0f, rect.height * float(Screen::height())); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range from collapsing: near 0 and far 0 become 0.0001 and 0.0011.
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Orthographic(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Matrix4x4 Camera::viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

namespace {
// Window pixel (y down) to normalised device x, y of the camera's viewport.
Vector2 ScreenToNdc(const Camera& cam, Vector3 screen) {
    // In an 800x600 window with a full rect, pixel (400, 150) gives viewport (0.5, 0.75) and
    // result (0, 0.5).
    float W = float(Screen::width()), H = float(Screen::height());
    float vx = (screen.x - cam.rect.x * W) / cam.pixelWidth();
    float vy = ((H - screen.y) - cam.rect.y * H) / cam.pixelHeight();
    return {vx * 2 - 1, vy * 2 - 1};
}

// Camera-space point at depth z under the ndc point.
Vector3 NdcToCamera(const Camera& cam, Vector2 ndc, float z) {
    if (cam.orthographic) {
        float h = cam.orthographicSize;
        return {ndc.x * h * cam.aspect(), ndc.y * h, z};
    }
    // Half the view height at depth 1: at 90 degrees it is 1, so ndc y 0.5 at depth 10 gives y =
    // 5.
    float t = std::tan(std::clamp(cam.fieldOfView, 1e-3f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    return {ndc.x * t * cam.aspect() * z, ndc.y * t * z, z};
}
}  // namespace

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector2 ndc = ScreenToNdc(*this, screen);
    Transform* t = transform();
    Quaternion rot = t->rotation();
    float n = nearClipPlane;
    if (orthographic) {
        Vector3 local = NdcToCamera(*this, ndc, n);
        return {t->position() + rot * local, rot * Vector3::Forward()};
    }
    Vector3 nearPoint = NdcToCamera(*this, ndc, n);
    Vector3 dir = (rot * NdcToCamera(*this, ndc, 1.0f)).Normalized();
    // The ray starts on the near plane, not at the camera's position.
    return {t->position() + rot * nearPoint, dir};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 ndc = ScreenToNdc(*this, screen);
    Transform* t = transform();
    return t->position() + t->rotation() * NdcToCamera(*this, ndc, screen.z);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 p = t->rotation().Inverse() * (world - t->position());
    Vector2 ndc;
    if (orthographic) {
        float h = orthographicSize;
        ndc = {p.x / (h * aspect()), p.y / h};
    } else {
        float tn = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        // Keeps the division finite without changing sign. Points behind the camera come out
        // mirrored; the returned z, negative there, tells them apart.
        float z = std::fabs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
        ndc = {p.x / (z * tn * aspect()), p.y / (z * tn)};
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    float W = float(Screen::width()), H = float(Screen::height());
    float x = v.x * pixelWidth() + rect.x * W;
    float yUp = v.y * pixelHeight() + rect.y * H;
    // Flips back to y down, undoing ScreenToNdc.
    return {x, H - yUp, v.z};
}

}  // namespace meadow
