/*
 * Answers two named animation events; the begin event places one marker object, created on first
 * use and then moved, near the animal.
 */
#include "merge/ActionStand.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace meadow {

void ActionStand::OnAnimationEvent(const std::string& eventName) {
    if (eventName == "BeginIdleStand") BeginIdleStand();
    if (eventName == "OverIdleStand") OverIdleStand();
}

void ActionStand::BeginIdleStand() {
    GameObject* m = marker.Get();
    if (!m) {
        m = GameObject::Create("IdleStandMarker");
        m->transform()->SetPosition(transform()->position());
        marker = m;
    }
    // Range excludes its upper bound, so size is 0, 1 or 2 and the sign is even odds: 0 comes up
    // one time in three, -2, -1, 1 and 2 one in six each.
    auto offset = [] {
        int size = Random::Range(0, 3);
        return float(Random::Range(0, 10) < 5 ? size : -size);
    };
    float x = offset();
    float z = offset();
    m->transform()->SetPosition(transform()->position() + Vector3{x, 0, z});
}

void ActionStand::OverIdleStand() { Log::Info("[ActionStand] OverIdleStand"); }

}  // namespace meadow
