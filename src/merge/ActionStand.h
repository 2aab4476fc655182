#pragma once
// ActionStand: animation-event hooks of some animal models. BeginIdleStand
// moves a marker object to a random spot within two units of the animal;
// OverIdleStand only logs. Nothing reads the marker.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace meadow {

class GameObject;

class ActionStand : public Component {
public:
    void OnAnimationEvent(const std::string& eventName) override;
    void BeginIdleStand();
    void OverIdleStand();

    Ref<GameObject> marker;
};

}  // namespace meadow
