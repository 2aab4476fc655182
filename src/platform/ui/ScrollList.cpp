/*
 * Scrolls by moving the content's anchored y, which serves as the scroll offset itself, so no
 * second copy can drift. Drags and the glide in Update both go through SetScrollOffset, which
 * clamps and reports changes. Dragging also measures the velocity that the glide uses after
 * release.
 */
#include "platform/ui/ScrollList.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace meadow {

void ScrollList::Awake() {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->clipChildren = true;
}

float ScrollList::maxScroll() {
    RectTransform* c = content;
    auto* view = gameObject()->GetComponent<RectTransform>();
    if (!c || !view) return 0;
    // Content 900 high in a 400 high view scrolls 500; content that fits gives 0.
    return std::max(0.0f, c->size().y - view->size().y);
}

float ScrollList::scrollOffset() {
    RectTransform* c = content;
    return c ? c->anchoredPosition().y : 0;
}

void ScrollList::SetScrollOffset(float pixels) {
    RectTransform* c = content;
    if (!c) return;
    float clamped = Mathf::Clamp(pixels, 0, maxScroll());
    Vector2 a = c->anchoredPosition();
    // Pushing against an end changes nothing, so listeners are not called.
    if (a.y == clamped) return;
    c->SetAnchoredPosition({a.x, clamped});
    onScroll.Invoke(clamped);
}

float ScrollList::normalizedPosition() {
    float m = maxScroll();
    return m > 0 ? 1 - scrollOffset() / m : 1;
}

void ScrollList::OnBeginDrag(const PointerEvent&) {
    _dragging = true;
    _velocity = 0;
}

void ScrollList::OnDrag(const PointerEvent& e) {
    // Canvas y grows downwards; dragging up (negative) shows rows further down.
    float before = scrollOffset();
    SetScrollOffset(before - e.delta.y);
    float dt = Time::unscaledDeltaTime();
    // Averaging with the previous value evens out jerky input: from rest, -12 pixels in 0.016 s
    // gives 375, not 750.
    if (dt > 0) _velocity = Mathf::Lerp(_velocity, -e.delta.y / dt, 0.5f);
}

void ScrollList::OnEndDrag(const PointerEvent&) { _dragging = false; }

void ScrollList::Update() {
    // A finger put on a gliding list stops it, so the row under it stays there.
    if (_velocity != 0 && Input::GetMouseButtonDown()) {
        UISystem* ui = UISystem::Get();
        Graphic* hit = ui ? ui->Raycast(Input::mousePosition()) : nullptr;
        if (hit && hit->transform()->IsChildOf(transform())) _velocity = 0;
    }
    if (_dragging || !inertia || _velocity == 0) return;
    float dt = Time::unscaledDeltaTime();
    float before = scrollOffset();
    SetScrollOffset(before + _velocity * dt);
    // The power of dt makes the slowdown independent of frame rate: at 0.135, 1000 pixels per
    // second falls to 135 after one second.
    _velocity *= std::pow(decelerationRate, dt);
    float now = scrollOffset();
    if (std::fabs(_velocity) < 1 || now <= 0 || now >= maxScroll()) _velocity = 0;
}

}  // namespace meadow
