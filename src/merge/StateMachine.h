#pragma once
// StateMachine: the small state machine of an animal's idle life. States are
// registered by id; TranslateState leaves the current state and enters the
// new one (ignored for an unknown id or the current one); Update lets the
// current state stay. StateBase is the base of every state, StateTemplate<T>
// adds the owner the state works on.
#include <map>
#include <memory>
#include <vector>

namespace meadow {

class StateMachine;

class StateBase {
public:
    explicit StateBase(int id) : ID(id) {}
    virtual ~StateBase() = default;
    // The argument lists are always empty in this game.
    virtual void OnEnter(const std::vector<int>& args) {}
    virtual void OnStay(const std::vector<int>& args) {}
    virtual void OnExit(const std::vector<int>& args) {}

    int ID;
    StateMachine* machine = nullptr;
};

template <class T>
class StateTemplate : public StateBase {
public:
    StateTemplate(int id, T* o) : StateBase(id), owner(o) {}
    T* owner;
};

class StateMachine {
public:
    // Registers the begin state and enters it.
    explicit StateMachine(std::unique_ptr<StateBase> beginState);
    // Registers a state under its id unless the id is taken (then it is dropped).
    void AddState(std::unique_ptr<StateBase> state);
    void TranslateState(int id);
    void Update();

    StateBase* currentState() const { return m_currentState; }
    StateBase* previousState() const { return m_prviousState; }
    int currentId() const { return m_currentState ? m_currentState->ID : -1; }

private:
    std::map<int, std::unique_ptr<StateBase>> m_StateCache;
    StateBase* m_prviousState = nullptr;
    StateBase* m_currentState = nullptr;
};

}  // namespace meadow
