/*
 * Holds a value within a range and shows it through the anchors of a fill and a handle. A press or
 * drag becomes a fraction of the width, then a value, which is clamped and drawn before listeners
 * hear of it.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

void Slider::Awake() { UpdateVisuals(); }

float Slider::Clamp(float v) const {
    // The limits may be given in reverse, as for a slider that falls from left to right.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero. From 10 to 0, a value of 2.5 gives 0.75.
    return maxValue == minValue ? 0 : Mathf::Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

void Slider::SetValue(float v) {
    float before = _value;
    SetValueWithoutNotify(v);
    // Compared after clamping and rounding, so a drag within one whole step stays silent.
    if (_value != before) onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
    _value = Clamp(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect) fill->SetAnchors({fill->anchorMin().x, fill->anchorMin().y}, {t, fill->anchorMax().y});
    if (RectTransform* handle = handleRect) handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
}

void Slider::SetFromPointer(Vector2 canvasPoint) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 local = rt->toCanvas().Inverse().Apply(canvasPoint);
    Rect r = rt->rect();
    if (r.width <= 0) return;
    // With the left edge at -100 and a width of 200, local x 50 gives 0.75.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (interactable) SetFromPointer(e.position);
}

}  // namespace meadow
