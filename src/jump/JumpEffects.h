#pragma once
// JumpEffects: the visible side of scoring and landing in the jump scene: the
// rising "+n" labels (pooled), the centre-hit burst (one instance, moved and
// replayed), the rings of a centre streak (pooled), the centre marker, and the
// puff of a landing.
#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

struct JumpEffects {
    // "+n" above `at`: rises 3 units in 1 s while it fades, then goes back to the pool.
    static void ScoreLabel(int gained, Vector3 at);
    // A ring spreading from `at` for 1 s.
    static void Ring(Vector3 at);
    // Dust (and golden sparks on a centre hit) under the feet.
    static void Landing(Vector3 at, bool centre);
    static GameObject* MakeCenterEffect();
    static GameObject* MakeCenterDot();
    // Labels and rings in use or waiting (tests, benchmarks).
    static int PooledCount();
};

}  // namespace meadow
