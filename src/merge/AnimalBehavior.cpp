/*
 * Runs one animal's idle life and its entry into the field. The field ps holds the wanted state:
 * the idle timer only writes it, and Update passes it to the machine, whose states do the walking
 * and standing. Init must follow Awake, since it uses the earning component found there.
 */
#include "merge/AnimalBehavior.h"

#include "core/GameTables.h"
#include "merge/AnimalStates.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/GameManager.h"
#include "merge/PointManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/render/Animation.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void AnimalBehavior::Awake() {
    machine = std::make_unique<StateMachine>(std::make_unique<meadow::IdleStand>(this));
    machine->AddState(std::make_unique<meadow::IdleMove>(this));
    machine->AddState(std::make_unique<meadow::StateInDrag>(this));
    bac = gameObject()->GetComponent<BaseAnimalComponent>();
    animator = gameObject()->GetComponentInChildren<Animation>(true);
}

void AnimalBehavior::Start() { StartWaitTime(); }

void AnimalBehavior::Update() {
    if (machine) machine->TranslateState(int(ps));
}

void AnimalBehavior::LateUpdate() {
    if (machine) machine->Update();
}

void AnimalBehavior::Init(Transform* focus, int layerNumber) {
    layer = layerNumber;
    focusTrans = focus;
    gameObject()->SetLayerRecursively(layer);
    if (PointManager* points = PointManager::Instance()) points->UsedLayer(layer);
    const ItemNodeGroupData& items = GameManager::Items();
    const ItemNodeData* data = items.GetDataItemWithLevel(level);
    if (bac) {
        bac->Init(data);
        bac->SetPoolId(mPoolID);
    }
    Transform* t = transform();
    // The animal starts at no size on each Init, and earning is registered only when the scale-in
    // completes.
    t->SetLocalScale(Vector3::Zero());
    BaseAnimalComponent* earning = bac;
    _scaleIn = Tweens::Scale(t, 1.0f, 0.2f)->SetEase(Ease::OutBack)->OnComplete([earning, this] {
        // The tween dies with the object (and with its return to the pool), so both still live here.
        if (earning) earning->RegisterEarning(GameManager::Items().GetDataItemWithLevel(level));
    });
}

// ps is stored as well as passed on, because the next Update asks the machine for whatever ps
// holds and would otherwise undo the switch.
void AnimalBehavior::SetState(PlayerState state) {
    ps = state;
    if (machine) machine->TranslateState(int(ps));
}

void AnimalBehavior::CompleteScaleIn() {
    // Only a running tween is completed, so an animal already at full size does not register its
    // earning a second time.
    if (_scaleIn && _scaleIn->IsActive()) _scaleIn->Complete();
    _scaleIn.reset();
}

void AnimalBehavior::SetHighlight(bool on) {
    _highlighted = on;
    Transform* ring = transform()->Find("Highlight");
    if (!ring) return;
    GameObject* go = ring->gameObject();
    Tweens::Kill(go);
    go->SetActive(on);
    if (!on) return;
    Vector3 size = ring->localScale();
    ring->SetLocalScale(size * 0.9f);
    Tweens::Scale(ring, size * 1.06f, 0.35f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo)->SetTarget(go);
}

void AnimalBehavior::StopAnimation() {
    if (bac) bac->StopNodeAnimation();
}

void AnimalBehavior::StartWaitTime() { StartCoroutine(WaitTime()); }

Routine AnimalBehavior::WaitTime() {
    for (;;) {
        int t = Random::Range(2, 5);
        // Written before the wait because IdleMove takes its walking time from it. After a swap
        // the loop comes straight back here, so the next Update enters the walk with the new
        // phase's length: a draw of 4 gives a 4 s walk with a 2.8 s turn.
        stateTime = float(t);
        co_await WaitForSeconds(float(t));
        // A drag found at the end of a wait ends this loop for good; idling resumes only through
        // another StartWaitTime.
        if (ps == PlayerState::InDrag) co_return;
        RandomState();
    }
}

void AnimalBehavior::RandomState() {
    // The else matters: with two separate checks a walking animal would be set to standing and
    // straight back to walking.
    if (ps == PlayerState::IdleMove)
        ps = PlayerState::IdleStand;
    else if (ps == PlayerState::IdleStand)
        ps = PlayerState::IdleMove;
}

void AnimalBehavior::PlayClip(const char* clip) {
    if (animator && animator->HasClip(clip)) animator->Play(clip);
}

}  // namespace meadow
