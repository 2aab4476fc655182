#pragma once
// Camera: a perspective or orthographic view of the scene from its object's
// transform (looking along the transform's +z, up along +y). Cameras draw in
// ascending `depth`; the first clears as its clearFlags say. Screen points are
// window pixels with the origin at the top-left and y down (as the pointer),
// z = distance in world units along the camera's forward.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

enum class CameraClearFlags : uint8_t { Sky, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // Every enabled camera of the loaded scenes, in drawing order.
    static std::vector<Camera*> allCameras();

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    // Clear colour of SolidColor (Sky clears to the gradient of RenderSettings).
    Color backgroundColor = Color::Bytes(150, 205, 240);
    // Layers this camera draws (bit per GameObject layer).
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Part of the window this camera draws into, normalised (0,0 bottom-left .. 1,1).
    Rect rect{0, 0, 1, 1};

    // Viewport in window pixels and its aspect (width / height).
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // projection * view.
    Matrix4x4 viewProjectionMatrix() const;

    // A ray from the camera through the window point (x, y; z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
    // The world point at distance screen.z (along forward) under window point (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Window point (x, y) of a world point, z = its distance along forward (negative behind).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Viewport point (0..1, y up) of a world point, z as above.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace meadow
