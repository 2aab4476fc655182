#include "core/TimeManager.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace meadow {
namespace {
// The key of the manager's own tick.
constexpr int kOwnTickKey = -1;
}  // namespace

TimeManager& TimeManager::RegisterTimeUpdate(Object* owner, std::function<void()> fn, int key) {
    if (!fn) return *this;
    Entry e;
    e.owner = Ref<Object>(owner);
    e.hasOwner = owner != nullptr;
    e.ownerKey = owner;
    e.key = key;
    e.fn = std::move(fn);
    // During a pass new entries wait aside, so the running list never moves.
    (_invoking ? _pending : _callbacks).push_back(std::move(e));
    return *this;
}

TimeManager& TimeManager::UnregisterTimeUpdate(Object* owner, int key) {
    // The waiting entries are the latest ones.
    for (std::vector<Entry>* list : {&_pending, &_callbacks}) {
        for (size_t i = list->size(); i-- > 0;) {
            Entry& e = (*list)[i];
            if (!e.removed && e.ownerKey == owner && e.key == key) {
                e.removed = true;
                _dirty = true;
                if (!_invoking) Compact();
                return *this;
            }
        }
    }
    return *this;
}

int TimeManager::CallbackCount() const {
    int n = 0;
    for (const std::vector<Entry>* list : {&_callbacks, &_pending})
        for (const Entry& e : *list) n += !e.removed && (!e.hasOwner || e.owner);
    return n;
}

void TimeManager::HandleOnUpdateTime() {
    if (_invoking) return;  // a callback asked for a nested pass: ignored
    _invoking = true;
    // Entries added during the pass sit past n and wait for the next frame.
    for (size_t i = 0, n = _callbacks.size(); i < n; ++i) {
        if (_callbacks[i].removed) continue;
        if (_callbacks[i].hasOwner && !_callbacks[i].owner) {
            _callbacks[i].removed = true;
            _dirty = true;
            continue;
        }
        _callbacks[i].fn();
    }
    _invoking = false;
    for (Entry& e : _pending) _callbacks.push_back(std::move(e));
    _pending.clear();
    Compact();
}

void TimeManager::Compact() {
    if (!_dirty || _invoking) return;
    _callbacks.erase(std::remove_if(_callbacks.begin(), _callbacks.end(), [](const Entry& e) { return e.removed; }),
                     _callbacks.end());
    _dirty = false;
}

void TimeManager::Start() {
    RegisterTimeUpdate(this, [this] { _CurrentTime += Time::deltaTime(); }, kOwnTickKey);
}

void TimeManager::Update() { HandleOnUpdateTime(); }

}  // namespace meadow
