/*
 * Converts between anchors, pivot and size on one side and the Transform's local position on the
 * other. The anchored position is not stored: it is the local position minus the anchor reference
 * point of the last sync, so that point must be current before it is used. Methods that depend on
 * it sync first, and a sync climbs through the parents' rectangles. A global count of rectangle
 * changes lets an element that is up to date return at once.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace meadow {

namespace {
// Stores `v` in `field`; a change of a rectangle's inputs is noted for the syncs and the layout.
template <class T>
void SetRectInput(T& field, T v) {
    // Bits are compared, so storing an identical value leaves the global count alone and makes no
    // element sync again.
    if (std::memcmp(&field, &v, sizeof(T)) == 0) return;
    field = v;
    Transform::NoteUiRectChange();
}
}  // namespace

RectTransform::Placement RectTransform::Place(Rect parent, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                                              Vector2 sizeDelta, Vector2 anchoredPosition) {
    // In a 200 x 100 parent at 0,0 with anchors 0..1, a centred pivot, sizeDelta (-20, -20) and no
    // offset, the reference is (100, 50) and the rectangle is 10, 10, 180, 80.
    Vector2 lo{parent.x + parent.width * aMin.x, parent.y + parent.height * aMin.y};
    Vector2 hi{parent.x + parent.width * aMax.x, parent.y + parent.height * aMax.y};
    Vector2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    Placement p;
    p.anchorReference = {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    p.pivotPosition = p.anchorReference + anchoredPosition;
    p.rect = {p.pivotPosition.x - size.x * pivot.x, p.pivotPosition.y - size.y * pivot.y, size.x, size.y};
    return p;
}

void RectTransform::Awake() { Sync(); }

RectTransform* RectTransform::Of(const GameObject* go) {
    for (auto& c : go->components())
        if (c->IsKind(KindRectTransform) && !c->IsDestroyed()) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

Rect RectTransform::ParentRect() {
    Transform* parent = transform()->parent();
    // Without a parent rectangle the anchors act on an empty one at the origin, so the reference
    // is (0, 0) and the size is sizeDelta alone.
    if (!parent) return {};
    RectTransform* prt = Of(parent->gameObject());
    return prt ? prt->rect() : Rect{};
}

void RectTransform::Sync() {
    if (_driven) return;
    if (_synced && _syncedRects == Transform::uiRectChanges()) return;
    SyncWith(ParentRect());
}

void RectTransform::SyncWith(Rect parentRect) {
    if (_driven) return;
    Vector2 aLo{parentRect.x + parentRect.width * _anchorMin.x, parentRect.y + parentRect.height * _anchorMin.y};
    Vector2 aHi{parentRect.x + parentRect.width * _anchorMax.x, parentRect.y + parentRect.height * _anchorMax.y};
    Vector2 reference{aLo.x + (aHi.x - aLo.x) * _pivot.x, aLo.y + (aHi.y - aLo.y) * _pivot.y};
    _parentSize = {parentRect.width, parentRect.height};
    Transform* t = transform();
    if (!_synced) {
        // A new element: whatever local offset it has is its anchored position.
        Vector3 p = t->localPosition();
        t->SetLocalPosition({reference.x + p.x, reference.y + p.y, p.z});
        _synced = true;
    } else if (t->parent() != _syncedParent) {
        // Moved to another parent: the Transform already placed it; only the anchor reference is new.
    } else if (!(reference == _reference)) {
        // Shifting by the reference's movement keeps the anchored position and any offset a tween
        // has added.
        Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x + reference.x - _reference.x, p.y + reference.y - _reference.y, p.z});
    }
    _reference = reference;
    _syncedParent = t->parent();
    _syncedRects = Transform::uiRectChanges();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // The first sync settles pending parent changes under the old anchors. The second finds the
    // raised count and moves the element to the new reference.
    Sync();
    SetRectInput(_anchorMin, v);
    Sync();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    SetRectInput(_anchorMax, v);
    Sync();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    SetRectInput(_anchorMin, min);
    SetRectInput(_anchorMax, max);
    Sync();
}
void RectTransform::SetPivot(Vector2 v) {
    // With both anchors on one point the reference ignores the pivot, so the pivot stays put and
    // the rectangle shifts around it.
    Sync();
    SetRectInput(_pivot, v);
    Sync();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    // Size plays no part in the reference point, so no second sync is needed.
    Sync();
    SetRectInput(_sizeDelta, v);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    // Insets of 10 all round give a sizeDelta of (-20, -20) and an anchored position of 0. The
    // pivot must be set before this, as the offsets are converted with it.
    SetOffsets({left, bottom}, {-right, -top});
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    Vector3 p = transform()->localPosition();
    return {p.x - _reference.x, p.y - _reference.y};
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    Sync();
    Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({_reference.x + a.x, _reference.y + a.y, p.z});
}

Vector2 RectTransform::offsetMin() {
    Vector2 a = anchoredPosition();
    return {a.x - _sizeDelta.x * _pivot.x, a.y - _sizeDelta.y * _pivot.y};
}

Vector2 RectTransform::offsetMax() {
    Vector2 a = anchoredPosition();
    return {a.x + _sizeDelta.x * (1 - _pivot.x), a.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::SetOffsets(Vector2 lo, Vector2 hi) {
    // The size goes first because the pivot's offset is worked out from it.
    SetRectInput(_sizeDelta, hi - lo);
    SetAnchoredPosition({lo.x + _sizeDelta.x * _pivot.x, lo.y + _sizeDelta.y * _pivot.y});
}

void RectTransform::SetWidth(float width) {
    Sync();
    // A width of 150 in a 200 wide parent with anchors 0..1 stores -50. The sync above makes the
    // parent size current.
    SetRectInput(_sizeDelta.x, width - _parentSize.x * (_anchorMax.x - _anchorMin.x));
}

void RectTransform::SetHeight(float height) {
    Sync();
    SetRectInput(_sizeDelta.y, height - _parentSize.y * (_anchorMax.y - _anchorMin.y));
}

Rect RectTransform::rect() {
    if (!_driven) Sync();
    return SyncedRect();
}

Rect RectTransform::SyncedRect() const {
    Vector2 size;
    if (_driven) {
        size = _drivenSize;
    } else {
        size = {_parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
                _parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
    }
    return {-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
}

Rect RectTransform::canvasBounds() { return CanvasBoundsOf(rect()); }

Rect RectTransform::CanvasBoundsOf(Rect r) const {
    // All four corners are mapped because a rotated rectangle's extremes can come from any of
    // them, and canvas y runs the other way.
    Vector2 c[4] = {_toCanvas.Apply({r.x, r.y}), _toCanvas.Apply({r.x + r.width, r.y}),
                    _toCanvas.Apply({r.x + r.width, r.y + r.height}), _toCanvas.Apply({r.x, r.y + r.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vector2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 windowPoint) {
    if (!_canvas) return false;
    Vector2 canvasPoint = _canvas->WindowToCanvas(windowPoint);
    // Testing in the element's own space keeps the check exact under rotation, where the canvas
    // bounds would be too large. Points on the edges count as inside.
    Vector2 local = _toCanvas.Inverse().Apply(canvasPoint);
    Rect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace meadow
