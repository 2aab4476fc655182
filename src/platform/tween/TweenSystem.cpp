/*
 * Keeps the playing tweens in two views of one set: `_tweens` holds the owning handles,
 * `_byTarget` raw pointers to the same objects. Add fills both, and while the system lives only
 * the sweep at the end of OnAfterUpdate takes tweens out of `_tweens`. Kill and Complete just
 * change a tween's state and mark `_dirty`, so `_tweens` never shrinks under a loop that runs
 * callbacks. The loops over either view therefore skip entries that are inactive or nested.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace meadow {

TweenSystem::~TweenSystem() {
    // Handles held elsewhere must not play on after their engine is gone.
    std::vector<TweenHandle> tweens;
    // Both views are emptied, and every back pointer cleared, before the first Kill, so nothing a
    // kill sets off can reach this system through a tween.
    tweens.swap(_tweens);
    _byTarget.clear();
    for (auto& t : tweens) t->_system = nullptr;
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
    tween->_system = this;
    // Set before Index, which sorts by it.
    tween->_order = _nextOrder++;
    _tweens.push_back(tween);
    Index(tween.get());
}

// Keeps each list sorted by `_order`: a tween of order 5 joining 3 and 8 lands between them. Slot
// 0 means no target and is not listed.
void TweenSystem::Index(Tween* tween) {
    if (tween->_target.slot == 0) return;
    std::vector<Tween*>& list = _byTarget[KeyOf(tween->_target)];
    // Usually the newest; a retargeted tween goes back to its place in the order.
    auto at = list.end();
    while (at != list.begin() && (*(at - 1))->_order > tween->_order) --at;
    list.insert(at, tween);
}

void TweenSystem::Unindex(Tween* tween) {
    if (tween->_target.slot == 0) return;
    auto it = _byTarget.find(KeyOf(tween->_target));
    if (it == _byTarget.end()) return;
    std::vector<Tween*>& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), tween), list.end());
    if (list.empty()) _byTarget.erase(it);
}

// Unindex finds the list through the old target, so it must run before the handle changes.
void TweenSystem::Retarget(Tween* tween, ObjectHandle target) {
    Unindex(tween);
    tween->_target = target;
    Index(tween);
}

const std::vector<Tween*>* TweenSystem::TweensOf(ObjectHandle target) const {
    if (target.slot == 0) return nullptr;
    auto it = _byTarget.find(KeyOf(target));
    return it == _byTarget.end() ? nullptr : &it->second;
}

void TweenSystem::OnAfterUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Callbacks may add tweens (they wait for the next frame) and kill any.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // Tweens live apart on the heap: ask for a later one while this one runs.
        if (i + 4 < n) __builtin_prefetch(_tweens[i + 4].get());
        // A callback may add tweens and reallocate `_tweens`; the tween itself stays put, and its
        // handle is not erased before the loop ends.
        Tween* t = _tweens[i].get();
        // A nested tween is advanced by its sequence; advancing it here too would count its time
        // twice.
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
                                 [this](const TweenHandle& t) {
                                     if (t->IsActive() && !t->_nested) return false;
                                     // The raw pointer must leave `_byTarget` before the handle
                                     // goes, which may be the last one.
                                     Unindex(t.get());
                                     t->_system = nullptr;
                                     return true;
                                 }),
                  _tweens.end());
}

int TweenSystem::Kill(ObjectHandle target, bool complete) {
    const std::vector<Tween*>* list = TweensOf(target);
    if (!list) return 0;
    if (complete) return Finish(*list, target, true);
    // A kill runs no callback: the list stays as it is.
    int count = 0;
    for (Tween* t : *list) {
        if (t->_target != target || !t->IsActive() || t->_nested) continue;
        t->Kill(false);
        ++count;
        _dirty = true;
    }
    return count;
}

int TweenSystem::Complete(ObjectHandle target) {
    const std::vector<Tween*>* list = TweensOf(target);
    return list ? Finish(*list, target, false) : 0;
}

int TweenSystem::Finish(const std::vector<Tween*>& list, ObjectHandle target, bool kill) {
    // Completion callbacks may add, retarget or kill tweens: those added are
    // not affected, so the target's tweens are taken first.
    std::vector<TweenHandle> tweens;
    tweens.reserve(list.size());
    // Handles keep the tweens alive through the callbacks. `list` is not read after this, since a
    // retarget may change or erase it.
    for (Tween* t : list) tweens.push_back(t->shared_from_this());
    int count = 0;
    for (const TweenHandle& t : tweens) {
        // Checked again for each tween: if the first of three kills the third from its callback,
        // the result is 2.
        if (t->_target != target || !t->IsActive() || t->_nested) continue;
        if (kill) t->Kill(true);
        else t->Complete();
        ++count;
        _dirty = true;
    }
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    for (size_t i = 0, n = _tweens.size(); i < n; ++i) {
        // A copied handle, because a completion callback may grow `_tweens`; tweens added that way
        // lie beyond `n` and survive.
        TweenHandle t = _tweens[i];
        if (!t->IsActive() || t->_nested) continue;
        t->Kill(complete);
        ++count;
    }
    _dirty = true;
    return count;
}

bool TweenSystem::IsTweening(ObjectHandle target) const {
    const std::vector<Tween*>* list = TweensOf(target);
    if (!list) return false;
    for (const Tween* t : *list)
        if (t->_target == target && t->IsActive() && !t->_nested && t->Alive()) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const auto& t : _tweens) n += t->IsActive() && !t->_nested && t->Alive();
    return n;
}

}  // namespace meadow
