#pragma once
// MergeEffects: the effect templates of the merge world's pools: the merge
// sunshine, the experience star, the firework at a flight's end, the flying
// coins and diamonds, the floating earning amount, the speed-up banner, the
// particle bursts and the score text. Effects that "end by themselves" return
// to their pool when their time is over (PooledEffect).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

// Returns its object to pool `poolId` `lifetime` seconds (game time) after each activation,
// replaying its particle systems and its pop-in on every activation.
class PooledEffect : public Component {
public:
    int poolId = 0;
    float lifetime = 1.0f;
    // Scale pop-in over this many seconds (0: none).
    float popIn = 0.0f;

    void OnEnable() override;
    void OnDisable() override;
};

class MergeEffects {
public:
    // Registers every effect template (idempotent: a second call replaces the templates).
    static void Register();
    // The pool ids Register fills.
    static const int* RegisteredIds(int& count);

    // One template instance of a pool under `parent` (null for an id without an effect).
    static GameObject* Build(int poolId, GameObject* parent);
};

}  // namespace meadow
