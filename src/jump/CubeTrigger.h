#pragma once
// The landing colliders of the blocks. When a character's collider begins to
// touch one: the player arriving from above on a settled block it has not
// touched before arrives (the block becomes current, the next block is made,
// the landing scores); the player touching the block it touched last only
// lands again; anything else (a rival, a block still dropping, a hit on the
// side) is remembered as the last block touched, and a rival scores there.
// EndCubeTrigger wins the stage instead of making a next block.
#include "platform/engine/Component.h"

namespace meadow {

class CubeLogic;
class GameObject;
class Jump;
struct Collision;

class CubeTrigger : public Component {
public:
    CubeLogic* mCL = nullptr;
    void OnCollisionEnter(const Collision& collision) override;

    // The three landing cases for `jump` touching `block` (shared with the end block, and
    // used when a block that the player touched while dropping settles under it).
    enum class Landing { Again, Arrival, Touch };
    static Landing Classify(Jump& jump, GameObject* block, const CubeLogic* logic);
    // The player arrives on an ordinary block.
    static void Arrive(Jump& jump, GameObject* block);
};

class EndCubeTrigger : public Component {
public:
    CubeLogic* mCL = nullptr;
    GameObject* victoryExpObj = nullptr;
    GameObject* victoryRainObj = nullptr;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    // The player arrives on the end block: input stops, the stage is won, the dialog follows in 2 s.
    void Arrive(Jump& jump, GameObject* block);
};

}  // namespace meadow
