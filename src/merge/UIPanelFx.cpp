/*
 * Shows and hides panel roots, giving each direct child named "Card" a short pop-in on opening.
 */
#include "merge/UIPanelFx.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void UIPanelFx::Open(GameObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    for (Transform* child : panel->transform()->children()) {
        if (child->gameObject()->name() != "Card") continue;
        // A tween left from an earlier opening would fight the new one over the scale.
        Tweens::Kill(child);
        child->SetLocalScale(Vector3::One() * 0.7f);
        Tweens::Scale(child, 1.0f, 0.25f)->SetEase(Ease::OutBack);
    }
}

void UIPanelFx::Close(GameObject* panel) {
    if (panel) panel->SetActive(false);
}

}  // namespace meadow
