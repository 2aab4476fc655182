#pragma once
// AnimalStates: the three states of an animal. IdleStand plays "Idle A";
// IdleMove walks to a spot within one unit of the focus point (per axis) over
// the idle phase and turns towards it; StateInDrag remembers where the drag
// began and puts the animal back there when it ends.
#include "merge/PlayerState.h"
#include "merge/StateMachine.h"
#include "platform/engine/Math.h"

namespace meadow {

class AnimalBehavior;

class IdleStand : public StateTemplate<AnimalBehavior> {
public:
    explicit IdleStand(AnimalBehavior* o) : StateTemplate(int(PlayerState::IdleStand), o) {}
    void OnEnter(const std::vector<int>& args) override;
};

class IdleMove : public StateTemplate<AnimalBehavior> {
public:
    explicit IdleMove(AnimalBehavior* o) : StateTemplate(int(PlayerState::IdleMove), o) {}
    void OnEnter(const std::vector<int>& args) override;

    Vector3 focusPosition;
    Vector3 curTargetPos;
};

class StateInDrag : public StateTemplate<AnimalBehavior> {
public:
    explicit StateInDrag(AnimalBehavior* o) : StateTemplate(int(PlayerState::InDrag), o) {}
    void OnEnter(const std::vector<int>& args) override;
    void OnExit(const std::vector<int>& args) override;

    Vector3 orignalPos;
};

}  // namespace meadow
