#pragma once
// RectTransform: the rectangle of a UI element, laid out in its parent's
// rectangle. Anchors (0..1 of the parent, min and max) give a reference area,
// the pivot (0..1 of the element) is the point the object's Transform stands
// on, sizeDelta is the size beyond the anchor area, and anchoredPosition is
// the pivot's offset from the anchor reference point.
//
// The element's Transform stays the truth for position: localPosition is the
// pivot relative to the parent's pivot, in canvas pixels with y up, so tweens
// of Transform positions move UI elements and Transform::position() is the
// element's world position (the canvas places itself in the 3D scene). When
// the parent rectangle or the anchors change, the local position moves so the
// anchored position stays what it was.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Affine2D.h"

#include <cstdint>

namespace meadow {

class Canvas;

class RectTransform : public Component {
public:
    RectTransform() : Component(KindRectTransform) {}
    // Anchors, pivot and size (pixels beyond the anchor area).
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Fills the parent (anchors 0..1, no size delta, centred) with optional insets in pixels.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Pivot offset from the anchor reference point, pixels (y up).
    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    // Sets the width or height, whatever the anchors (keeps the pivot in place).
    void SetWidth(float width);
    void SetHeight(float height);

    // The rectangle in the element's own space (pivot at 0, y up): x, y = lower-left corner.
    Rect rect();
    Vector2 size() { Rect r = rect(); return {r.width, r.height}; }

    // Pure layout: the rectangle (in the parent's space, y up, lower-left
    // corner and size) and the pivot position of an element in `parentRect`.
    struct Placement {
        Rect rect;      // in the parent's space
        Vector2 pivotPosition;
        Vector2 anchorReference;
    };
    // The first live RectTransform of `go` (GetComponent without a dynamic_cast), or null.
    static RectTransform* Of(const GameObject* go);
    static Placement Place(Rect parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                           Vector2 anchoredPosition);

    // From the last UI layout pass: element space to canvas pixels (y down),
    // and the element's bounds in canvas pixels.
    const Affine2D& toCanvas() const { return _toCanvas; }
    // The canvas this element was laid out on last (null before the first layout).
    Canvas* canvas() const { return _canvas; }
    Rect canvasBounds();
    // True when a window point lies inside the element's rectangle (last layout).
    bool ContainsScreenPoint(Vector2 windowPoint);

    // Children outside this rectangle are clipped (drawing and pointer alike).
    bool clipChildren = false;
    // Visual scale about the pivot, applied at drawing only (a pressed button shrinks).
    float visualScale = 1;

    // Brings the local position up to date with the parent rectangle (nothing to
    // do when no rectangle changed since the last sync).
    void Sync();

    void Awake() override;

private:
    friend class Canvas;
    friend class UISystem;
    Rect ParentRect();
    void SyncWith(Rect parentRect);
    // rect() as of the last sync, without syncing again (the layout walk has
    // just synced the element with its parent's rectangle).
    Rect SyncedRect() const;
    // The bounds in canvas pixels of `r`, a rectangle in the element's space.
    Rect CanvasBoundsOf(Rect r) const;

    Vector2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    Vector2 _reference;        // anchor reference point in the parent's space at the last sync
    Transform* _syncedParent = nullptr;
    Vector2 _parentSize;
    bool _synced = false;
    uint64_t _syncedRects = 0;  // Transform::uiRectChanges() at the last sync
    bool _driven = false;      // a canvas root: size and pose come from the Canvas
    Vector2 _drivenSize;
    Affine2D _toCanvas;
    Canvas* _canvas = nullptr;  // the canvas of the last layout pass
};

}  // namespace meadow
