#pragma once
// Trash: a trigger on the field that takes away the animal dragged onto it
// (nothing is paid for it). Only an animal in the middle of a drag goes: one
// that wanders or snaps back into the trigger stays.
#include "platform/engine/Component.h"

namespace meadow {

class Trash : public Component {
public:
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace meadow
