/*
 * Forwards a component's calls to its GameObject and to the current Engine, to which it passes
 * itself as the owner of routines and delayed calls.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace meadow {

Component::~Component() = default;

Transform* Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject->activeInHierarchy() && !IsDestroyed();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not run the enable or disable step twice.
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Noted before the early return below, so a change on an inactive UI object counts too.
    if (_gameObject && _gameObject->transform()->isUiElement()) Transform::NoteUiLayoutChange();
    // While the object is inactive only the flag changes.
    if (IsDestroyed() || !_gameObject->activeInHierarchy()) return;
    if (enabled) Engine::Current()->EnableComponent(this);
    else Engine::Current()->DisableComponent(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) return {};  // an inactive component cannot run routines
    return Engine::Current()->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current()->StopRoutine(handle); }
void Component::StopAllCoroutines() { Engine::Current()->StopRoutinesOf(this); }

void Component::Invoke(const std::string& name, std::function<void()> fn, float delaySeconds) {
    Engine::Current()->AddInvoke(this, name, std::move(fn), delaySeconds, -1);
}

void Component::InvokeRepeating(const std::string& name, std::function<void()> fn, float first, float period) {
    // A period of zero or less becomes -1, the value Invoke passes, so the call is handled like a
    // single Invoke.
    Engine::Current()->AddInvoke(this, name, std::move(fn), first, period > 0 ? period : -1);
}

void Component::CancelInvoke(const std::string& name) { Engine::Current()->CancelInvokes(this, &name); }
// A null name stands for all names of this component.
void Component::CancelInvoke() { Engine::Current()->CancelInvokes(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Engine::Current()->HasInvoke(this, name); }

}  // namespace meadow
