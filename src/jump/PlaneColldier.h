#pragma once
// PlaneColldier: the ground under the course. It follows the camera so that
// it is always below; a rival that reaches it is removed, and the player
// reaching it gets the same fall decision as the jumper's own height check.
#include "platform/engine/Component.h"

namespace meadow {

class Transform;
struct Collision;

class PlaneColldier : public Component {
public:
    Transform* follow = nullptr;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace meadow
