#pragma once
// BaseUIManager: the base of the simple panels (gifts, buffs, run ends):
// shows and hides its panel root.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace meadow {

class BaseUIManager : public Component {
public:
    virtual void EnableHud();
    virtual void DisableHud();

    Ref<GameObject> _transHud;  // the panel root
    bool isEnable = false;
};

}  // namespace meadow
