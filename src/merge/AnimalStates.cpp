#include "merge/AnimalStates.h"

#include "merge/AnimalBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

// -1 with 30 %, 0 with 50 %, +1 with 20 %.
float DrawOffset() {
    int a = Random::Range(0, 10);
    int b = Random::Range(0, 2);
    return float(a < 6 ? -b : b);
}

}  // namespace

void IdleStand::OnEnter(const std::vector<int>&) { owner->PlayClip("Idle A"); }

void IdleMove::OnEnter(const std::vector<int>&) {
    owner->PlayClip("Walk");
    Transform* t = owner->transform();
    focusPosition = owner->focusTrans ? owner->focusTrans->position() : t->position();
    float ox = DrawOffset();
    float oz = DrawOffset();
    curTargetPos = Vector3{focusPosition.x + ox, t->position().y, focusPosition.z + oz};
    float seconds = owner->stateTime;
    Tweens::Move(t, curTargetPos, seconds);
    // Standing on the spot already: nothing to turn to.
    if ((curTargetPos - t->position()).SqrMagnitude() > 1e-6f) Tweens::LookAt(t, curTargetPos, 0.7f * seconds);
}

void StateInDrag::OnEnter(const std::vector<int>&) { orignalPos = owner->transform()->position(); }

void StateInDrag::OnExit(const std::vector<int>&) { owner->transform()->SetPosition(orignalPos); }

}  // namespace meadow
