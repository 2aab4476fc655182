#pragma once
// UIAction: the multicast callback of a widget (a button's click, a slider's
// change). Listeners run in the order they were added; each AddListener gives
// an id that RemoveListener takes. Invoke runs the listeners present when it
// starts, so a listener may add or remove listeners safely.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace meadow {

template <class... Args>
class UIAction {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener fn) {
        uint64_t id = ++_nextId;
        _listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(uint64_t id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->id == id) {
                _listeners.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (auto& l : snapshot)
            if (l.fn) l.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    uint64_t _nextId = 0;
};

}  // namespace meadow
