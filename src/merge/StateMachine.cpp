/*
 * Owns the states by id and moves between them, calling exit on the old state before enter on the
 * new one.
 */
#include "merge/StateMachine.h"

namespace meadow {
namespace {
const std::vector<int> noArgs;
}

StateMachine::StateMachine(std::unique_ptr<StateBase> beginState) {
    // The pointer is taken first because the move leaves beginState empty.
    StateBase* begin = beginState.get();
    AddState(std::move(beginState));
    m_currentState = begin;
    if (m_currentState) m_currentState->OnEnter(noArgs);
}

void StateMachine::AddState(std::unique_ptr<StateBase> state) {
    if (!state || m_StateCache.count(state->ID)) return;
    state->machine = this;
    int id = state->ID;
    m_StateCache[id] = std::move(state);
}

void StateMachine::TranslateState(int id) {
    auto it = m_StateCache.find(id);
    if (it == m_StateCache.end()) return;
    if (m_currentState && m_currentState->ID == id) return;
    if (m_currentState) m_currentState->OnExit(noArgs);
    // Both pointers are updated before OnEnter, so the entered state can already ask for the
    // previous one.
    m_prviousState = m_currentState;
    m_currentState = it->second.get();
    m_currentState->OnEnter(noArgs);
}

void StateMachine::Update() {
    if (m_currentState) m_currentState->OnStay(noArgs);
}

}  // namespace meadow
