#pragma once
// AnimalBehavior: an animal of the merge world - its level and pool id (fixed
// on the template), the physics layer and focus point handed out by the
// PointManager, and its idle life: a state machine that alternates standing
// and walking around the focus point in phases of 2, 3 or 4 seconds until the
// player drags it.
#include <memory>
#include <string>

#include "core/PoolEnums.h"
#include "merge/PlayerState.h"
#include "merge/StateMachine.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace meadow {

class Animation;
class BaseAnimalComponent;
class Transform;

class AnimalBehavior : public Component {
public:
    // Builds the states and the machine (begins standing), finds the earning
    // component and the animation.
    void Awake() override;
    // First activation only: starts the idle timer.
    void Start() override;
    // Every frame: the machine takes the requested state.
    void Update() override;
    // After every update of the frame: the current state stays.
    void LateUpdate() override;

    // Called by PointManager::CreateAnimal once the object is placed: layer and
    // point, the earning registration, then a 0.2 s scale-in after which the
    // payout cycle starts.
    void Init(Transform* focus, int layerNumber);
    // Stores the state and switches the machine to it at once.
    void SetState(PlayerState state);
    PlayerState GetPlayerState() const { return ps; }
    // Ends a running scale-in at once with its completion (the payout cycle starts).
    void CompleteScaleIn();
    // Stops the payout cycle.
    void StopAnimation();
    // Starts an idle timer: phases of 2..4 whole seconds of game time.
    void StartWaitTime();
    // The end of a phase: standing and walking swap (nothing while dragged).
    void RandomState();
    // The highlight shown while an animal of the same level is dragged (the
    // "Highlight" child of the model's dress, pulsing, when there is one).
    void SetHighlight(bool on);
    bool IsHighlighted() const { return _highlighted; }
    // Plays a named clip when the model has an animation with it.
    void PlayClip(const char* clip);

    int level = 1;
    PoolEnums::PoolId mPoolID = PoolEnums::PoolId::A1;
    int layer = 0;
    Animation* animator = nullptr;
    BaseAnimalComponent* bac = nullptr;
    PlayerState ps = PlayerState::IdleMove;
    float stateTime = 2;
    Transform* focusTrans = nullptr;
    std::unique_ptr<StateMachine> machine;
    float speed = 2;

private:
    Routine WaitTime();

    TweenHandle _scaleIn;
    bool _highlighted = false;
};

}  // namespace meadow
