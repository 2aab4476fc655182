#include "merge/DragAnimal.h"

#include <algorithm>

#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeLayers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/input/TouchDrag.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void DragAnimal::Awake() {
    mAB = gameObject()->GetComponent<AnimalBehavior>();
    quickDrag = gameObject()->GetComponent<TouchDrag>();
    if (!quickDrag) quickDrag = gameObject()->AddComponent<TouchDrag>();
}

void DragAnimal::OnEnable() {
    // The handle stays on the object; deactivation (a return to the pool) ends its drag.
    if (!quickDrag) quickDrag = gameObject()->GetComponent<TouchDrag>();
    if (!quickDrag) quickDrag = gameObject()->AddComponent<TouchDrag>();
    _startToken = quickDrag->onDragStart.Add([this](const TouchDrag::Gesture&) { OnDragStart(); });
    _moveToken = quickDrag->onDrag.Add([this](const TouchDrag::Gesture&) { OnDrag(); });
    _endToken = quickDrag->onDragEnd.Add([this](const TouchDrag::Gesture&) { OnDragEnd(); });
}

void DragAnimal::OnDisable() {
    // Deactivation drops this object's contacts without exit calls.
    _touching.clear();
    if (!quickDrag) return;
    quickDrag->onDragStart.Remove(_startToken);
    quickDrag->onDrag.Remove(_moveToken);
    quickDrag->onDragEnd.Remove(_endToken);
    _startToken = _moveToken = _endToken = 0;
}

void DragAnimal::OnDragStart() {
    if (!mAB) return;
    // The walk and the turn stop; an animal still appearing finishes appearing
    // first, so its earning starts rather than dying with the tween.
    mAB->CompleteScaleIn();
    Tweens::Kill(transform());
    mAB->SetState(PlayerState::InDrag);
    if (GameManager* game = GameManager::Instance()) game->HighlightSameLevel(mAB);
}

void DragAnimal::OnDrag() {
    if (!mAB) return;
    if (mAB->GetPlayerState() != PlayerState::InDrag) OnDragStart();
    // Pool returns renew the handles: an animal that left the field reads as absent.
    std::erase_if(_touching, [](const Ref<GameObject>& r) { return !r; });
    std::vector<Ref<GameObject>> touching = _touching;
    for (const Ref<GameObject>& r : touching) {
        if (!isActiveAndEnabled() || mAB->GetPlayerState() != PlayerState::InDrag) return;
        if (GameObject* other = r.Get())
            if (AnimalBehavior* target = other->GetComponent<AnimalBehavior>()) TryMerge(target);
    }
}

void DragAnimal::OnDragEnd() {
    if (GameManager* game = GameManager::Instance()) game->ClearHighlights();
    // A drag ended by the animal leaving the field is not a drop.
    if (!mAB || !gameObject()->activeInHierarchy()) return;
    mAB->SetState(PlayerState::IdleStand);
    mAB->StartWaitTime();
}

void DragAnimal::OnTriggerEnter(Collider* other) {
    if (!mAB || !other || !isActiveAndEnabled()) return;
    GameObject* otherObject = other->gameObject();
    if (otherObject->layer() == MergeLayers::TrashLayer) return;
    AnimalBehavior* target = otherObject->GetComponentInParent<AnimalBehavior>();
    if (target && target != mAB) _touching.emplace_back(target->gameObject());
    if (mAB->GetPlayerState() != PlayerState::InDrag) return;
    TryMerge(target);
}

void DragAnimal::OnTriggerExit(Collider* other) {
    if (!other) return;
    AnimalBehavior* target = other->gameObject()->GetComponentInParent<AnimalBehavior>();
    GameObject* gone = target ? target->gameObject() : nullptr;
    auto it = std::find_if(_touching.begin(), _touching.end(), [gone](const Ref<GameObject>& r) { return r == gone; });
    if (gone && it != _touching.end()) _touching.erase(it);
}

void DragAnimal::TryMerge(AnimalBehavior* target) {
    GameManager* game = GameManager::Instance();
    // Only a merge that can happen is started: equal levels (also if layers ever
    // had to be shared), below the top level, no offer open.
    if (!game || !target || !game->CanMerge(mAB, target)) return;
    game->SetMergeObj(gameObject(), target->gameObject());
    if (Random::Range(0, 100) < SuperMergePercent)
        game->OpenSuperMerge();
    else
        game->NormalMerge();
}

}  // namespace meadow
