#pragma once
// FieldCamera: keeps the merge field whole and clear of the HUD on any
// screen. The camera keeps its viewing direction and field of view; it moves
// along that direction and sideways along its up axis to the nearest place
// from which every point to keep in view (the field's patches, an animal's
// height over each, the trash) lies on the screen and outside every HUD
// element's rectangle. So tall screens fit the field by its width and wide
// screens by its height, and the side buttons never cover a place. It fits
// again whenever the window's size changes.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Camera;
class RectTransform;

class FieldCamera : public Component {
public:
    // The view: from `lookFrom` towards `lookAt` (only the direction is kept).
    Vector3 lookFrom{0, 21.0f, -14.6f};
    Vector3 lookAt{0, 0, 1.0f};
    // World points that stay on the screen.
    std::vector<Vector3> keepInView;
    // HUD elements (children of a canvas root) whose rectangles stay clear of the field.
    std::vector<RectTransform*> keepClearOf;
    // The HUD canvas' reference size (it expands to the window's aspect).
    Vector2 referenceResolution{720, 1280};
    // Share of the screen kept free at its edges.
    float screenMargin = 0.012f;

    void Awake() override;
    void Update() override;
    // Places the camera for the current window size.
    void Fit();
    // Whether every point to keep in view is on the screen and clear of the HUD now.
    bool FieldInViewAndClear() const;
    // An animal standing at `feet`: its patch on the ground and its height
    // above it (the sizes below) lie on the screen, clear of the HUD, from
    // where the camera is now.
    bool ShowsWhole(Vector3 feet) const;
    float animalRadius = 0.95f, animalHeight = 1.5f;
    // The main camera's fit, when it has one.
    static const FieldCamera* Main();

private:
    struct Area {
        float x0, y0, x1, y1;  // viewport, y up
    };
    std::vector<Area> ClearAreas() const;
    bool Fits(Vector3 position, const std::vector<Area>& areas) const;
    // The camera position that fits, searched from the pose Fit has just set.
    Vector3 Search(const std::vector<Area>& areas) const;

    Camera* _camera = nullptr;
    int _fitWidth = 0, _fitHeight = 0;
    // The point that last left the screen: the next test starts with it, as the
    // search's neighbouring positions mostly fail on the same point.
    mutable size_t _lastMiss = 0;
};

}  // namespace meadow
