#pragma once
// FinishTrigger: the finish object at the end of a level. The bottle entering
// its trigger wins the level: confetti, the HUD goes, the complete screen shows.
#include "platform/engine/Component.h"

namespace meadow {

class ParticleSystem;

class FinishTrigger : public Component {
public:
    int confettisAmount = 100;
    ParticleSystem* confettis = nullptr;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace meadow
