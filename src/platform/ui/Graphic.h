#pragma once
// Graphic: a UI element that draws (Image, Text). It has a colour, can be a
// raycast target (the pointer hits it and it takes the press, so nothing
// behind it, nor the 3D world, gets it), and fills the canvas draw list with
// its triangles when the UI system lays the canvas out.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Affine2D.h"

namespace meadow {

class DrawList2D;
class RectTransform;

class Graphic : public Component {
public:
    Graphic() : Component(KindGraphic) {}
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied with `color` by widgets (a pressed or disabled button's tint).
    Color tint = Color::White();

    RectTransform* rectTransform() const;
    // The colour drawn: color * tint, alpha times the canvas groups' alpha.
    Color DrawColor(float groupAlpha) const {
        Color c = color * tint;
        c.a *= groupAlpha;
        return c;
    }

    // Adds this element's triangles. `toCanvas` maps the element's space
    // (pivot at 0, y up) to canvas pixels; `rect` is the element's rectangle there.
    virtual void Populate(DrawList2D& list, const Affine2D& toCanvas, const Rect& rect, float groupAlpha) = 0;
    // Whether a point of the element's space counts as a hit (inside the rect by default).
    virtual bool Hit(Vector2 localPoint, const Rect& rect) const {
        return localPoint.x >= rect.x && localPoint.x <= rect.x + rect.width && localPoint.y >= rect.y &&
               localPoint.y <= rect.y + rect.height;
    }
};

}  // namespace meadow
