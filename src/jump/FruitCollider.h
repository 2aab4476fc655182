#pragma once
// FruitCollider: the bonus fruit lying on the course. It floats a little over
// the block's top and turns slowly; when the player's character touches it the
// fruit stops meeting the jumper, pops away and the boost offer opens with
// this fruit shown in it. Rivals pass through it.
#include "core/EquipmentEnums.h"
#include "platform/engine/Component.h"

namespace meadow {

class BoxCollider;

class FruitCollider : public Component {
public:
    BoxCollider* bc = nullptr;
    // Which kind of the fruit table it is, and the boost it carries.
    int kind = 0;
    EquipmentEnums::AbilityId ability = EquipmentEnums::AbilityId::IncreaseEarnCoins;
    // The model under the root that turns and bobs.
    Transform* model = nullptr;
    bool picked = false;

    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    // The player's touch: the offer opens (also what a touch by hand would do).
    void Pick();

private:
    float _t = 0;
};

}  // namespace meadow
