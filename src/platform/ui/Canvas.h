#pragma once
// Canvas: the root of a UI tree, laid out in reference pixels (720 x 1280 by
// default) and scaled uniformly to the window, so the layout keeps its aspect
// and the canvas grows along the window's longer side. It fills one 2D draw
// list that the renderer draws over the 3D scene.
//
// Camera space: while a camera exists the canvas root stands in the 3D scene
// `planeDistance` in front of it, facing it, one canvas pixel covering the
// world size of one canvas pixel at that distance, so element world positions
// (Transform::position) line up with scene objects under the same window
// point. Without a camera the root stays where it is with a scale of 1.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class DrawList2D;
class Camera;
class RectTransform;

enum class ScreenMatchMode : uint8_t {
    Expand,              // the whole reference area is always visible (default)
    MatchWidthOrHeight,  // blend of fitting the width (0) or the height (1)
    Shrink,              // the reference area always covers the window
};

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    Vector2 referenceResolution{720, 1280};
    ScreenMatchMode matchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // for MatchWidthOrHeight
    int sortOrder = 0;             // higher draws above (and takes the pointer first)
    float planeDistance = 10;      // world units in front of the camera
    bool cameraSpace = true;       // follow Camera::main() when there is one
    Camera* worldCamera = nullptr;  // when set, used instead of Camera::main()

    // Canvas pixels per window pixel inverse: window pixel = canvas pixel * scaleFactor.
    float scaleFactor() const { return _scale; }
    // The canvas size in canvas pixels (reference size extended to the window's aspect).
    Vector2 size() const { return _size; }
    Vector2 WindowToCanvas(Vector2 windowPoint) const { return windowPoint / _scale; }
    Vector2 CanvasToWindow(Vector2 canvasPoint) const { return canvasPoint * _scale; }
    // A world point under a canvas pixel on the canvas plane (camera space), or the canvas point itself.
    Vector3 CanvasToWorld(Vector2 canvasPoint) const;
    // The canvas pixel over which a world point appears (through the camera when
    // there is one); z = its distance along the camera's forward (0 without a camera).
    Vector3 WorldToCanvas(Vector3 world) const;

    RectTransform* rectTransform() const;
    DrawList2D& drawList() { return *_list; }

    // Size, scale and place in the 3D scene from the window and the camera (every frame by the UI system).
    void UpdateFrame(int windowWidth, int windowHeight);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the root's place was worked out from; the same camera view, window
    // and canvas leave it where it is without asking the camera again.
    struct Placement {
        int camera = 0;  // instance id, 0: none yet
        uint32_t cameraVersion = 0, rootVersion = 0;
        bool orthographic = false;
        float fieldOfView = 0, orthographicSize = 0, planeDistance = 0, scale = 0;
        Rect rect;
        int screenWidth = 0, screenHeight = 0;
        Vector2 size;
        bool operator==(const Placement&) const = default;
    };

    std::unique_ptr<DrawList2D> _list;
    float _scale = 1;
    Vector2 _size{720, 1280};
    RectTransform* _rect = nullptr;
    Placement _placed;
};

}  // namespace meadow
