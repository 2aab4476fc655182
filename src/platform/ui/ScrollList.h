#pragma once
// ScrollList: a vertical list the player drags to scroll. Its rectangle is
// the viewport (children are clipped to it); `content` is the child that moves,
// anchored at the top with its height set to what it holds. A drag that
// starts on a button inside the list scrolls and cancels that button's press.
// After a release the list glides on and slows down; it never leaves its ends.
#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIAction.h"

namespace meadow {

class RectTransform;

class ScrollList : public Component, public PointerHandler {
public:
    // The moving child (part of the list's own hierarchy; raw, so pooled lists keep it).
    RectTransform* content = nullptr;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second of gliding
    bool interactable = true;
    UIAction<float> onScroll;  // the new scroll offset, pixels

    // Pixels scrolled from the top (0 = first row at the top), 0..maxScroll().
    float scrollOffset();
    void SetScrollOffset(float pixels);
    float maxScroll();
    // 1 at the top, 0 at the bottom (as a scroll bar shows it).
    float normalizedPosition();
    float velocity() const { return _velocity; }

    bool WantsDrag() const override { return interactable; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    void Awake() override;
    void Update() override;

private:
    bool _dragging = false;
    float _velocity = 0;  // pixels per second, positive scrolls down the list
};

}  // namespace meadow
