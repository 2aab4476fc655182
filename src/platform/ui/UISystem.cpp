/*
 * Turns each canvas' object tree into a flat list of entries in drawing order, then reads that
 * list forwards to draw and backwards to find what is under the pointer. A frame starts with
 * OnFrameStart, which lays out and routes the pointer while a press matters, and ends with
 * OnFrameEnd, which fills the draw lists. Entries and reads hold raw pointers into the tree, so
 * Layout has to run before they are used. The press state lasts from button down to release across
 * frames, and Unregister ends it early if its canvas leaves.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Window.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

namespace {
// Rects that don't meet give zero width or height instead of a negative one: spans 0 to 10 and 20
// to 30 give a width of max(0, 10 - 20) = 0. Draw skips such clips.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The element's local pose (pivot position, rotation, scale) as a 2D map into its parent's space.
Affine2D LocalMap(const Transform* t, float visualScale) {
    Vector3 p = t->localPosition(), s = t->localScale() * visualScale;
    Quaternion q = t->localRotation();
    // These are the images of the local x and y axes, with z dropped, so a turn about x or y shows
    // as a squeeze. A quarter turn about z at scale 2 gives ax = (0, 2) and ay = (-2, 0).
    Vector3 ax = q * Vector3{s.x, 0, 0}, ay = q * Vector3{0, s.y, 0};
    return {ax.x, ax.y, ay.x, ay.y, p.x, p.y};
}

// The first live component of `kind` on `go`, or null.
template <class T>
T* FirstOfKind(const GameObject* go, Component::Kind kind) {
    // The cast is unchecked, so `kind` must be the one that belongs to T. Disabled components are
    // returned too; Walk tests enabled() on groups itself.
    for (auto& c : go->components())
        if (c->IsKind(kind) && !c->IsDestroyed()) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace

UISystem* UISystem::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<UISystem>() : nullptr;
}

// Adding a canvas twice changes nothing. A new one starts with laidOutAt 0, which marks it as
// never walked.
void UISystem::Register(Canvas* canvas) {
    for (auto& s : _canvases)
        if (s.canvas == canvas) return;
    _canvases.push_back({canvas, {}, {}, 0});
}

void UISystem::Unregister(Canvas* canvas) {
    _canvases.erase(std::remove_if(_canvases.begin(), _canvases.end(), [&](auto& s) { return s.canvas == canvas; }),
                    _canvases.end());
    // Only the canvas that holds the press has more to undo. _consumed is left set, so
    // RoutePointer keeps the press from the world and just waits for the release.
    if (_pressCanvas != canvas) return;
    // The press stays the UI's until released, but its handlers hear that it ended.
    PointerEvent e{_lastPosition, _pressPosition, {0, 0}};
    if (_dragging)
        if (PointerHandler* d = Handler(_dragTarget)) d->OnEndDrag(e);
    if (PointerHandler* h = Handler(_pressTarget)) h->OnPressCancelled();
    _dragging = false;
    _pressTarget.Reset();
    _dragTarget.Reset();
    _pressObject.Reset();
    _pressCanvas = nullptr;
}

// Goes depth first and lists an object's own graphics before its children, so children are drawn
// over their parent and are hit before it. The caller has already worked out the object's map,
// rect, alpha and clip; they are passed by value or const reference, so one branch can't affect
// its siblings.
void UISystem::Walk(CanvasState& state, GameObject* go, const Affine2D& toCanvas, Rect rect, float alpha,
                    bool blocks, bool clipped, Rect clip) {
    RectTransform* own = nullptr;
    for (auto& c : go->components()) {
        if (!c->IsKind(Component::KindGraphic) || c->IsDestroyed() || !c->enabled()) continue;
        if (!own) own = FirstOfKind<RectTransform>(go, Component::KindRectTransform);
        state.entries.push_back({static_cast<Graphic*>(c.get()), own, alpha, blocks, clipped, clip});
    }

    for (Transform* childT : go->transform()->children()) {
        GameObject* child = childT->gameObject();
        // Skipping a child here drops its whole subtree, whereas a disabled graphic above loses
        // only its own entry.
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        RectTransform* rt = FirstOfKind<RectTransform>(child, Component::KindRectTransform);
        if (!rt) continue;  // not a UI element (a 3D object under the canvas)
        // Must come before LocalMap: syncing with the parent's rect may move the element to a new
        // anchor point, and the map is built from its local position.
        rt->SyncWith(rect);
        Affine2D m = toCanvas * LocalMap(childT, rt->visualScale);
        rt->_toCanvas = m;
        rt->_canvas = state.canvas;
        float a = alpha;
        bool b = blocks;
        auto* group = FirstOfKind<CanvasGroup>(child, Component::KindCanvasGroup);
        // Recorded even when the group is disabled, so that enabling it later is noticed as a
        // change.
        state.reads.push_back(Read::Of(rt, group));
        if (group && group->enabled()) {
            // Alpha multiplies down the tree: 0.5 from above and 0.8 here give 0.4, or 0.8 if the
            // group ignores its parents. Blocking needs every group on the way to agree, unless
            // one starts afresh in the same manner.
            a = group->ignoreParentGroups ? group->alpha : a * group->alpha;
            b = group->ignoreParentGroups ? group->blocksRaycasts : b && group->blocksRaycasts;
        }
        Rect childRect = rt->SyncedRect();
        bool c = clipped;
        Rect cl = clip;
        // The clip covers this element's own graphics as well as its children. Nested clips only
        // shrink, and being plain rects in canvas pixels they stay upright even if the element is
        // rotated.
        if (rt->clipChildren) {
            Rect bounds = rt->CanvasBoundsOf(childRect);
            cl = clipped ? Intersect(clip, bounds) : bounds;
            c = true;
        }
        Walk(state, child, m, childRect, a, b, c, cl);
    }
}

void UISystem::LayoutCanvas(CanvasState& state) {
    Canvas* canvas = state.canvas;
    // Emptied before the root check, so a canvas without a root keeps no entries from an earlier
    // walk.
    state.entries.clear();
    state.reads.clear();
    ++_walks;
    RectTransform* root = canvas->rectTransform();
    if (!root) return;
    // On an 800 by 600 canvas the root point (0, 0) maps to (400, 300) and (0, 300) maps to (400,
    // 0), so canvas pixels count downwards from the top.
    Vector2 size = canvas->size();
    // Root space: origin at the canvas centre, y up.
    Affine2D m{1, 0, 0, -1, size.x * 0.5f, size.y * 0.5f};
    root->_toCanvas = m;
    root->_canvas = canvas;
    float alpha = 1;
    bool blocks = true;
    auto* group = FirstOfKind<CanvasGroup>(canvas->gameObject(), Component::KindCanvasGroup);
    state.reads.push_back(Read::Of(root, group));
    // The root has no parent groups, so its values are taken as they are and ignoreParentGroups
    // makes no difference.
    if (group && group->enabled()) {
        alpha = group->alpha;
        blocks = group->blocksRaycasts;
    }
    Walk(state, canvas->gameObject(), m, root->rect(), alpha, blocks, false, {});
}

UISystem::Read UISystem::Read::Of(const RectTransform* rect, const CanvasGroup* group) {
    Read r{rect, group, rect->visualScale, rect->clipChildren, false, false, false, 0};
    if (group) {
        r.groupEnabled = group->enabled();
        r.blocksRaycasts = group->blocksRaycasts;
        r.ignoreParentGroups = group->ignoreParentGroups;
        r.alpha = group->alpha;
    }
    return r;
}

// Any difference counts, however small. Without a group the group fields hold placeholders and are
// not compared; a group added later has to show through the change counter instead.
bool UISystem::Read::Same() const {
    if (rect->visualScale != visualScale || rect->clipChildren != clipChildren) return false;
    if (!group) return true;
    return group->enabled() == groupEnabled && group->alpha == alpha && group->blocksRaycasts == blocksRaycasts &&
           group->ignoreParentGroups == ignoreParentGroups;
}

bool UISystem::Current(const CanvasState& state) const {
    // The counter is tested first, so the raw pointers in `reads` are followed only when no
    // counted change has happened since the walk.
    if (state.laidOutAt != Transform::uiLayoutChanges()) return false;
    for (const Read& r : state.reads)
        if (!r.Same()) return false;
    return true;
}

// Leaves the canvases in ascending sortOrder, an order that RaycastCanvasPoint relies on when it
// goes through them backwards.
void UISystem::Layout() {
    // Sort orders may change at any time; the sort is stable, so equal ones keep their registration order.
    std::stable_sort(_canvases.begin(), _canvases.end(),
                     [](const CanvasState& a, const CanvasState& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
    // Every canvas takes its size and place first: a change there is a change for the walks.
    for (auto& s : _canvases) s.canvas->UpdateFrame(Screen::width(), Screen::height());
    // Taken after the frames are updated and before any walk, so changes made by the walks
    // themselves show up as a difference below. If it is 41 and a walk moves an element, the
    // counter becomes 42 and all canvases are reset; the next pass moves nothing and their stamp
    // of 42 holds.
    uint64_t before = Transform::uiLayoutChanges();
    for (auto& s : _canvases) {
        if (Current(s)) continue;
        LayoutCanvas(s);
        s.laidOutAt = before;
    }
    // A walk that moved elements onto new anchor points changed what the walks
    // read: they are all taken again next time (that walk then finds them in place).
    if (Transform::uiLayoutChanges() != before)
        for (auto& s : _canvases) s.laidOutAt = 0;
}

void UISystem::RelayoutAll() {
    for (auto& s : _canvases) s.laidOutAt = 0;
    Layout();
}

void UISystem::Draw() {
    Layout();
    for (auto& s : _canvases) {
        DrawList2D& list = s.canvas->drawList();
        list.Clear();
        for (const Entry& e : s.entries) {
            if (e.clipped) {
                // Skipped before the scissor is pushed, so pushes and pops stay paired.
                if (e.clip.width <= 0 || e.clip.height <= 0) continue;
                list.PushScissor(e.clip);
            }
            e.graphic->Populate(list, e.rect->toCanvas(), e.rect->rect(), e.alpha);
            if (e.clipped) list.PopScissor();
        }
    }
}

// Goes through canvases and entries from last to first, so the first hit is the one drawn on top.
// It uses the entries as they stand and doesn't lay out, and the out parameters are written only
// on a hit.
Graphic* UISystem::RaycastCanvasPoint(Vector2 windowPoint, Canvas** canvasOut, Vector2* canvasPoint) {
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
        Vector2 p = it->canvas->WindowToCanvas(windowPoint);
        for (auto e = it->entries.rbegin(); e != it->entries.rend(); ++e) {
            // `blocks` was settled during the walk, but the graphic's own flags are read live, so
            // one disabled since then is passed over.
            if (!e->blocks || !e->graphic->raycastTarget || !e->graphic->isActiveAndEnabled()) continue;
            if (e->clipped && !e->clip.Contains(p)) continue;
            // The point is brought into the element's own space, so rotated and scaled elements
            // are tested against their plain rect.
            Vector2 local = e->rect->toCanvas().Inverse().Apply(p);
            if (!e->graphic->Hit(local, e->rect->rect())) continue;
            if (canvasOut) *canvasOut = it->canvas;
            if (canvasPoint) *canvasPoint = p;
            return e->graphic;
        }
    }
    return nullptr;
}

Graphic* UISystem::Raycast(Vector2 windowPoint) { return RaycastCanvasPoint(windowPoint, nullptr, nullptr); }

std::vector<UISystem::Clickable> UISystem::Clickables() {
    // The hit lists hold raw pointers of the last layout: lay out now, so none is stale.
    Layout();
    std::vector<Clickable> out;
    for (auto& s : _canvases)
        for (const Entry& e : s.entries) {
            // Considers only graphics on the same object as a Button; a label on a child object
            // gives no result of its own.
            auto* button = e.graphic->gameObject()->GetComponent<Button>();
            if (!button || e.alpha <= 0.01f || !button->IsInteractable()) continue;
            Rect r = e.rect->rect();
            Vector2 centre = e.rect->toCanvas().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            Vector2 window = s.canvas->CanvasToWindow(centre);
            // Casts at the centre as a real tap would. A hit on the button's label still counts
            // because the loop climbs to the parents, while another element covering the centre
            // rules the button out.
            Graphic* hit = Raycast(window);
            bool reaches = false;
            for (Transform* t = hit ? hit->transform() : nullptr; t && !reaches; t = t->parent())
                reaches = t == button->transform();
            if (reaches) out.push_back({button, window});
        }
    return out;
}

// Resolved again for each callback instead of being kept as a pointer; callers take null to mean
// there is nobody to tell.
PointerHandler* UISystem::Handler(const Ref<Component>& ref) const {
    Component* c = ref.Get();
    return CachedCast<PointerHandler>(c);
}

// Handles press, move and release in that order within one call, so a button that goes down and up
// in the same frame still gets both callbacks. The canvases must be laid out first, as
// OnFrameStart does.
void UISystem::RoutePointer() {
    Vector2 window = Input::mousePosition();
    if (Input::GetMouseButtonDown()) {
        // Clears the previous press before the raycast; if nothing is hit, _consumed stays false
        // and the press is left to the world.
        _consumed = false;
        _dragging = false;
        _pressTarget.Reset();
        _dragTarget.Reset();
        Canvas* canvas = nullptr;
        Vector2 p;
        if (Graphic* hit = RaycastCanvasPoint(window, &canvas, &p)) {
            _consumed = true;
            Input::SetPointerOverUI(true);
            _pressCanvas = canvas;
            _pressPosition = _lastPosition = p;
            _pressObject = hit->gameObject();
            // The nearest handlers on the element and its parents.
            for (Transform* t = hit->transform(); t; t = t->parent()) {
                for (auto& comp : t->gameObject()->components()) {
                    auto* h = CachedCast<PointerHandler>(comp.get());
                    if (!h || comp->IsDestroyed() || !comp->enabled()) continue;
                    // The press and drag targets are searched for separately and the nearest one
                    // wins. Pressing a button inside a scroll list gives the button the press and
                    // the list the drag.
                    if (!_pressTarget && h->WantsPress()) _pressTarget = comp.get();
                    if (!_dragTarget && h->WantsDrag()) _dragTarget = comp.get();
                }
                // Tested after the components are looked at, so handlers on the canvas object
                // itself can still be chosen.
                if (t == canvas->transform()) break;
            }
            PointerEvent e{p, p, {0, 0}};
            if (PointerHandler* h = Handler(_pressTarget)) h->OnPointerDown(e);
            // Such a handler starts dragging on the press itself, without waiting for
            // dragThreshold.
            if (PointerHandler* d = Handler(_dragTarget); d && d->DragsAtOnce()) {
                _dragging = true;
                d->OnBeginDrag(e);
            }
        }
    }
    if (!_consumed) return;
    // Unregister clears _pressCanvas, and a callback just above may have led to that, so it is
    // tested before use.
    if (!_pressCanvas) {
        if (Input::GetMouseButtonUp()) _consumed = false;  // its canvas went away
        return;
    }

    Vector2 p = _pressCanvas->WindowToCanvas(window);
    // The release frame is included so that its last movement reaches OnDrag before OnEndDrag.
    if (Input::GetMouseButton() || Input::GetMouseButtonUp()) {
        Vector2 delta = p - _lastPosition;
        // Measures the straight distance from the press point, not one frame's step. With a
        // threshold of 10, moving 6 and then 5 pixels the same way starts the drag at 11, while
        // exactly 10 does not.
        if (!_dragging && _dragTarget && (p - _pressPosition).Length() > dragThreshold) {
            _dragging = true;
            PointerEvent begin{p, _pressPosition, {0, 0}};
            // A press target other than the drag target is told and dropped, so it gets no
            // OnPointerUp later. One component in both roles keeps its press.
            if (Handler(_pressTarget) && !(_pressTarget == _dragTarget)) {
                Handler(_pressTarget)->OnPressCancelled();
                _pressTarget.Reset();
            }
            if (PointerHandler* d = Handler(_dragTarget)) d->OnBeginDrag(begin);
        }
        // Only this frame's step is sent: in the 6 and 5 pixel case the first delta is 5, and the
        // earlier 6 can be had from the press position.
        if (_dragging && (delta.x != 0 || delta.y != 0))
            if (PointerHandler* d = Handler(_dragTarget)) d->OnDrag({p, _pressPosition, delta});
        _lastPosition = p;
    }
    if (Input::GetMouseButtonUp()) {
        PointerEvent e{p, _pressPosition, {0, 0}};
        if (_dragging)
            if (PointerHandler* d = Handler(_dragTarget)) d->OnEndDrag(e);
        if (PointerHandler* h = Handler(_pressTarget)) {
            // A click needs the release over the pressed element (or inside it).
            bool over = false;
            Graphic* hit = RaycastCanvasPoint(window, nullptr, nullptr);
            Component* target = _pressTarget.Get();
            for (Transform* t = hit ? hit->transform() : nullptr; t && !over; t = t->parent())
                over = t == target->transform();
            // OnPointerUp comes either way, and the flag says whether it counts as a click. A
            // component that began dragging at once on its own press never clicks; one that passed
            // the threshold still can.
            h->OnPointerUp(e, over && !(_dragging && _pressTarget == _dragTarget && h->DragsAtOnce()));
        }
        _consumed = false;
        _dragging = false;
        _pressTarget.Reset();
        _dragTarget.Reset();
        _pressObject.Reset();
        _pressCanvas = nullptr;
    }
}

void UISystem::OnFrameStart() {
    // A full layout only when the pointer needs the hit areas; the canvases'
    // size and place in the world are brought up to date every frame.
    if (Input::GetMouseButtonDown() || Input::GetMouseButton() || Input::GetMouseButtonUp() || _consumed) {
        // Has to precede RoutePointer, whose raycasts read the entries it builds. Layout also
        // updates the canvas frames, which is why only the other branch does so itself.
        Layout();
        RoutePointer();
    } else {
        for (auto& s : _canvases) s.canvas->UpdateFrame(Screen::width(), Screen::height());
    }
}

void UISystem::OnFrameEnd() {
    // A program running without GL draws nothing, so the lists are not filled.
    if (Window* w = Window::Current(); w && !w->hasGL()) return;
    // Also reached when there is no window at all; only a window without GL stops it.
    Draw();
}

}  // namespace meadow
