#pragma once
// The pairs of colliders touching after a physics step, and what changed
// from one step to the next: the enter and exit events the world delivers.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/physics/Collision.h"

namespace meadow {

class Collider;

struct PairKey {
    int a = 0, b = 0;  // instance ids, the older collider first
    bool trigger = false;
    bool operator<(const PairKey& o) const {
        if (a != o.a) return std::abs(a) < std::abs(o.a);
        if (b != o.b) return std::abs(b) < std::abs(o.b);
        return trigger < o.trigger;
    }
};

// A pair of colliders touching after a step; contacts are seen from `a`
// (normals out of `b`).
struct PairState {
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts;
    Vector3 velocityA, velocityB;
};

using ContactPairs = std::map<PairKey, PairState>;

enum class EventKind : uint8_t { Enter, Exit };

struct PairEvent {
    EventKind kind;
    PairKey key;
    PairState state;
};

// The pairs that stopped touching (with their last state), then the ones
// that started, each group in pair order (older colliders first).
std::vector<PairEvent> DiffContactPairs(const ContactPairs& before, const ContactPairs& now);

}  // namespace meadow
