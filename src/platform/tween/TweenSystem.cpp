#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace meadow {

TweenSystem::~TweenSystem() {
    // Handles held elsewhere must not play on after their engine is gone.
    std::vector<TweenHandle> tweens;
    tweens.swap(_tweens);
    for (auto& t : tweens) t->Kill();
}

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Add(const TweenHandle& tween) {
    if (!tween || tween->_nested || tween->_registered || !tween->IsActive()) return;
    tween->_registered = true;
    _tweens.push_back(tween);
}

void TweenSystem::OnAfterUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Callbacks may add tweens (they wait for the next frame) and kill any.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // Tweens live apart on the heap: ask for a later one while this one runs.
        if (i + 4 < n) __builtin_prefetch(_tweens[i + 4].get());
        Tween* t = _tweens[i].get();
        if (!t->IsActive() || t->_nested) {
            _dirty = true;
            continue;
        }
        t->Advance(t->_unscaled ? unscaled : scaled);
        if (!t->IsActive()) _dirty = true;
    }
    if (!_dirty) return;
    _dirty = false;
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(),
                                 [](const TweenHandle& t) { return !t->IsActive() || t->_nested; }),
                  _tweens.end());
}

int TweenSystem::Kill(ObjectHandle target, bool complete) {
    if (target.slot == 0) return 0;
    int count = 0;
    // Completion callbacks may add tweens; those are not affected.
    for (size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenHandle t = _tweens[i];
        if (t->_target != target || !t->IsActive() || t->_nested) continue;
        t->Kill(complete);
        ++count;
        _dirty = true;
    }
    return count;
}

int TweenSystem::Complete(ObjectHandle target) {
    if (target.slot == 0) return 0;
    int count = 0;
    for (size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenHandle t = _tweens[i];
        if (t->_target != target || !t->IsActive() || t->_nested) continue;
        t->Complete();
        ++count;
        _dirty = true;
    }
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    for (size_t i = 0, n = _tweens.size(); i < n; ++i) {
        TweenHandle t = _tweens[i];
        if (!t->IsActive() || t->_nested) continue;
        t->Kill(complete);
        ++count;
    }
    _dirty = true;
    return count;
}

bool TweenSystem::IsTweening(ObjectHandle target) const {
    if (target.slot == 0) return false;
    for (const auto& t : _tweens)
        if (t->_target == target && t->IsActive() && !t->_nested && t->Alive()) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const auto& t : _tweens) n += t->IsActive() && !t->_nested && t->Alive();
    return n;
}

}  // namespace meadow
