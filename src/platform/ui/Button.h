#pragma once
// Button: a clickable UI element. A press on it (or on its children) shows the
// pressed look (the target graphic darkened, the element scaled to 0.95) and
// a release over it clicks: onClick runs its listeners. A button that is not
// interactable (itself or through a CanvasGroup) still takes the press, so the
// world behind does not get it, but shows greyed and never clicks.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UIAction.h"

namespace meadow {

class Graphic;

class Button : public Component, public PointerHandler {
public:
    UIAction<> onClick;
    bool interactable = true;
    // The graphic tinted by the states (the Graphic on this object when null).
    // Part of the button's own hierarchy (raw, so pooled buttons keep it).
    Graphic* targetGraphic = nullptr;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.7f, 0.7f, 0.7f, 1};
    float pressedScale = 0.95f;

    // Usable now: interactable, enabled, active, and every canvas group above allows it.
    bool IsInteractable() const;
    bool pressed() const { return _pressed; }
    // Clicks from code (autoplay, tests); does nothing when not interactable.
    void Click();

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool click) override;
    void OnPressCancelled() override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    void ApplyLook();
    Graphic* Target() const;

    bool _pressed = false;
};

}  // namespace meadow
