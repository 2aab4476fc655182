#pragma once
// FlipEvent: a list of observers called in the order they subscribed. A
// subscription returns an id; Unsubscribe(id) removes it. Invoke runs over a
// copy, so an observer may subscribe or unsubscribe while it is called.
#include <functional>
#include <utility>
#include <vector>

namespace meadow {

template <class... Args>
class FlipEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) {
        _handlers.emplace_back(++_nextId, std::move(handler));
        return _nextId;
    }
    void Unsubscribe(int id) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
            if (it->first == id) {
                _handlers.erase(it);
                return;
            }
    }
    void Invoke(Args... args) const {
        auto copy = _handlers;
        for (auto& h : copy)
            if (h.second) h.second(args...);
    }
    size_t size() const { return _handlers.size(); }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 0;
};

}  // namespace meadow
