#pragma once
// CanvasGroup: settings for a UI element and everything below it: alpha
// multiplies the colours of all children (nested groups multiply), and a
// group that is not interactable or does not block raycasts switches its
// buttons off or lets the pointer through to what lies behind.
#include "platform/engine/Component.h"

namespace meadow {

class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(KindCanvasGroup) {}
    float alpha = 1;             // 0..1
    bool interactable = true;    // widgets below can be used
    bool blocksRaycasts = true;  // elements below can be hit by the pointer
    // This group does not inherit the settings of groups above it.
    bool ignoreParentGroups = false;
};

}  // namespace meadow
