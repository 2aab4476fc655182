#pragma once
// UISystem: lays out every enabled Canvas, routes the pointer to the UI and
// fills the canvases' draw lists. One per Engine (Engine::GetSystem).
//
// Pointer routing, at the start of each frame (before any Update):
//   press    the topmost raycast target under the pointer (highest canvas
//            sortOrder, then the last drawn) takes it; the press is then the
//            UI's: Input::IsPointerOverUI() is true until it is released, so
//            world handlers (drag, picking) leave it alone. Its nearest
//            handler that wants presses (Button) gets OnPointerDown.
//   move     past dragThreshold, the nearest handler that wants drags
//            (ScrollList) takes over and the press is cancelled (no click).
//   release  a press released over the same element clicks.
// A press that hits nothing goes to the world.
#include <cstdint>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Affine2D.h"

namespace meadow {

class Button;
class Canvas;
class CanvasGroup;
class Component;
class Graphic;
class GameObject;
class PointerHandler;
class RectTransform;

class UISystem : public EngineSystem {
public:
    // The system of the current engine (made on first use); null without an engine.
    static UISystem* Get();

    int order() const override { return -50; }
    void OnFrameStart() override;
    void OnFrameEnd() override;

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    // The press being held (or released this frame) was taken by the UI.
    bool PointerConsumed() const { return _consumed; }
    // The topmost raycast target under a window point (layout of the last pass), or null.
    Graphic* Raycast(Vector2 windowPoint);
    // Buttons a tap would click now (interactable, visible, topmost at their
    // centre), with that centre in window pixels: for the autoplayer and tools.
    struct Clickable {
        Button* button;
        Vector2 windowPoint;
    };
    std::vector<Clickable> Clickables();
    // Brings the layout of every canvas up to date (the frame does it; tests and
    // tools may call it). A canvas is walked again only when something it reads
    // changed since its last walk: see Transform::uiLayoutChanges(), and the
    // canvas groups' settings and the elements' visual scale and clipping, which
    // are plain fields and are compared instead.
    void Layout();
    // Walks every canvas again, whether or not anything changed.
    void RelayoutAll();
    // Canvases walked so far.
    uint64_t walks() const { return _walks; }
    // Lays out and fills every canvas' draw list now.
    void Draw();

    float dragThreshold = 10;  // canvas pixels of movement before a press becomes a drag

private:
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        float alpha;
        bool blocks;
        bool clipped;
        Rect clip;  // canvas pixels
    };
    // The plain fields a walk read from one element, to tell whether they changed since.
    struct Read {
        const RectTransform* rect;
        const CanvasGroup* group;  // null: none
        float visualScale;
        bool clipChildren;
        bool groupEnabled, blocksRaycasts, ignoreParentGroups;
        float alpha;
        static Read Of(const RectTransform* rect, const CanvasGroup* group);
        bool Same() const;
    };
    struct CanvasState {
        Canvas* canvas;
        std::vector<Entry> entries;  // drawing order
        std::vector<Read> reads;
        uint64_t laidOutAt = 0;  // Transform::uiLayoutChanges() after the last walk (0: never walked)
    };
    void LayoutCanvas(CanvasState& state);
    bool Current(const CanvasState& state) const;
    void Walk(CanvasState& state, GameObject* go, const Affine2D& toCanvas, Rect rect, float alpha, bool blocks,
              bool clipped, Rect clip);
    Graphic* RaycastCanvasPoint(Vector2 windowPoint, Canvas** canvasOut, Vector2* canvasPoint);
    void RoutePointer();
    PointerHandler* Handler(const Ref<Component>& ref) const;

    std::vector<CanvasState> _canvases;
    uint64_t _walks = 0;

    // The press in progress.
    bool _consumed = false;
    bool _dragging = false;
    Ref<Component> _pressTarget, _dragTarget;
    Ref<GameObject> _pressObject;
    Canvas* _pressCanvas = nullptr;
    Vector2 _pressPosition, _lastPosition;  // canvas pixels
};

}  // namespace meadow
