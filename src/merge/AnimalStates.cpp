#include "merge/AnimalStates.h"

#include "merge/AnimalBehavior.h"
#include "merge/FieldCamera.h"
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
    // At the edge of the picture a wander that would carry the animal out of
    // it goes the other way, or stays on the place (which the camera always shows).
    if (const FieldCamera* fit = FieldCamera::Main(); fit && !fit->ShowsWhole(curTargetPos)) {
        const float turns[][2] = {{-ox, oz}, {ox, -oz}, {-ox, -oz}, {0, 0}};
        for (const auto& o : turns) {
            curTargetPos = Vector3{focusPosition.x + o[0], t->position().y, focusPosition.z + o[1]};
            if (fit->ShowsWhole(curTargetPos)) break;
        }
    }
    float seconds = owner->stateTime;
    Tweens::Move(t, curTargetPos, seconds);
    // Standing on the spot already: nothing to turn to.
    if ((curTargetPos - t->position()).SqrMagnitude() > 1e-6f) Tweens::LookAt(t, curTargetPos, 0.7f * seconds);
}

void StateInDrag::OnEnter(const std::vector<int>&) { orignalPos = owner->transform()->position(); }

void StateInDrag::OnExit(const std::vector<int>&) { owner->transform()->SetPosition(orignalPos); }

}  // namespace meadow
