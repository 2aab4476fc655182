#pragma once
// PointerHandler: what a UI component implements to take the pointer. The UI
// system finds handlers on the element under the pointer and its parents:
// the nearest one that WantsPress gets the press (and the click), the nearest
// one that WantsDrag gets the drag once the pointer moves past the threshold
// (which cancels the press). Positions are canvas pixels, y down.
#include "platform/engine/Math.h"

namespace meadow {

struct PointerEvent {
    Vector2 position;       // canvas pixels, y down
    Vector2 pressPosition;  // where the press started
    Vector2 delta;          // movement since the last event
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }
    // A drag that starts with the press (sliders) instead of after the threshold.
    virtual bool DragsAtOnce() const { return false; }

    virtual void OnPointerDown(const PointerEvent& e) {}
    // The press ended; `click` when it was released over this element and not taken by a drag.
    virtual void OnPointerUp(const PointerEvent& e, bool click) {}
    // The press was taken over by a drag of an outer element.
    virtual void OnPressCancelled() {}
    virtual void OnBeginDrag(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnEndDrag(const PointerEvent& e) {}
};

}  // namespace meadow
