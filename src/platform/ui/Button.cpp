/*
 * Turns a press and release on a UI element into a click, and keeps its tint and scale in step
 * with whether it can be used. The pointer events set or clear _pressed and refresh the look
 * through ApplyLook, which works it out afresh from the current state.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace meadow {

namespace {
// The first live component of `kind` on `go` (a look-up without a dynamic_cast:
// buttons check their look every frame).
template <class T>
T* FirstOfKind(const GameObject* go, Component::Kind kind) {
    for (auto& c : go->components())
        if (c->IsKind(kind) && !c->IsDestroyed()) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        // A group's own flag is tested before ignoreParentGroups ends the walk, so such a group
        // shields the button from groups above it but not from itself.
        if (auto* g = FirstOfKind<CanvasGroup>(t->gameObject(), KindCanvasGroup); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Graphic* Button::Target() const {
    if (targetGraphic) return targetGraphic;
    return FirstOfKind<Graphic>(gameObject(), KindGraphic);
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    _pressed = IsInteractable();
    ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&, bool click) {
    // The press is cleared before the listeners run, so they see pressed() false. Click tests
    // IsInteractable again, so a button switched off while held does not click.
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
    // Without this, a button disabled while held would come back still pressed.
    _pressed = false;
    ApplyLook();
}

// The look follows `interactable`, which game code may change at any time.
void Button::LateUpdate() { ApplyLook(); }

void Button::ApplyLook() {
    bool usable = IsInteractable();
    // Not being usable wins over being pressed: a button switched off while held turns to
    // disabledTint at scale 1.
    if (Graphic* g = Target()) g->tint = !usable ? disabledTint : (_pressed ? pressedTint : Color::White());
    if (auto* rt = RectTransform::Of(gameObject())) rt->visualScale = _pressed && usable ? pressedScale : 1;
}

}  // namespace meadow
