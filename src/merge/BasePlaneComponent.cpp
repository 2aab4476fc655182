/*
 * Replaces the plain value timer with a bob of the model, while the base class still starts it,
 * sets its rate and pays on its steps. Up and down are one step each and the first step after a
 * start pays, so payouts fall at the top.
 */
#include "merge/BasePlaneComponent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"

namespace meadow {

NodeComponent* BasePlaneComponent::Init(const ItemNodeData* item_node_data) {
    if (!model) model = transform();
    return BaseAnimalComponent::Init(item_node_data);
}

void BasePlaneComponent::StopNodeAnimation() {
    if (mTween) mTween->Kill();
    mTween.reset();
    Tweens::Kill(model ? model : transform());
}

TweenHandle BasePlaneComponent::MakeCycleTimer(float stepSeconds) {
    Transform* t = model ? model : transform();
    return Tweens::LocalMoveY(t, t->localPosition().y + 0.5f, stepSeconds)
        ->SetEase(Ease::InBounce)
        ->SetLoops(-1, LoopType::Yoyo);
}

Vector3 BasePlaneComponent::FloatingTextPosition() {
    Vector3 at = transform()->position();
    at.x -= Random::Range(0.25f, 0.5f);
    return at;
}

}  // namespace meadow
