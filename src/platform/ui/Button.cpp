#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Graphic* Button::Target() const {
    if (targetGraphic) return targetGraphic;
    return gameObject()->GetComponent<Graphic>();
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    _pressed = IsInteractable();
    ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&, bool click) {
    bool wasPressed = _pressed;
    _pressed = false;
    ApplyLook();
    if (click && wasPressed) Click();
}

void Button::OnPressCancelled() {
    _pressed = false;
    ApplyLook();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyLook();
}

// The look follows `interactable`, which game code may change at any time.
void Button::LateUpdate() { ApplyLook(); }

void Button::ApplyLook() {
    bool usable = IsInteractable();
    if (Graphic* g = Target()) g->tint = !usable ? disabledTint : (_pressed ? pressedTint : Color::White());
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->visualScale = _pressed && usable ? pressedScale : 1;
}

}  // namespace meadow
