#pragma once
// Slider: a value between minValue and maxValue shown as a fill bar (the
// `fillRect` child stretched from the left to the value) and an optional
// handle. When interactable, pressing or dragging along it sets the value;
// a progress bar is a slider that is not interactable.
#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIAction.h"

namespace meadow {

class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // Children of the slider (raw, so pooled sliders keep them).
    RectTransform* fillRect = nullptr;    // anchors 0..value along x
    RectTransform* handleRect = nullptr;  // anchored at the value along x
    UIAction<float> onValueChanged;

    float value() const { return _value; }
    // Clamps (and rounds with wholeNumbers); calls onValueChanged when the value changes.
    void SetValue(float v);
    // Sets the value without calling onValueChanged.
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    bool WantsPress() const override { return interactable; }
    bool WantsDrag() const override { return interactable; }
    bool DragsAtOnce() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    void Awake() override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 canvasPoint);

    float _value = 0;
};

}  // namespace meadow
