#pragma once
// ObjectRegistry<T>: the objects of one kind that are in some state right now (the
// enabled cameras, renderers and particle systems, the registered 2D lists,
// the drags in progress), in the order they joined. Adding twice keeps one
// entry; removing one that is absent does nothing. The owner removes itself
// when it leaves the state and in its destructor.
//
// Pools turn whole animals (dozens of renderers each) on and off many times a
// minute among hundreds of enabled renderers, so membership is a hash look-up
// and a removal finds its place by join number (binary search) instead of
// scanning the list.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace meadow {

template <class T>
class ObjectRegistry {
public:
    void Add(T* item) {
        if (!item) return;
        if (!_joined.try_emplace(item, _nextJoin).second) return;
        _items.push_back(item);
        _joins.push_back(_nextJoin++);
    }
    void Remove(const T* item) {
        auto it = _joined.find(item);
        if (it == _joined.end()) return;
        size_t i = size_t(std::lower_bound(_joins.begin(), _joins.end(), it->second) - _joins.begin());
        _items.erase(_items.begin() + std::ptrdiff_t(i));
        _joins.erase(_joins.begin() + std::ptrdiff_t(i));
        _joined.erase(it);
    }
    bool Contains(const T* item) const { return _joined.count(item) != 0; }
    const std::vector<T*>& items() const { return _items; }

private:
    std::vector<T*> _items;
    std::vector<uint64_t> _joins;  // join number of each item, rising
    std::unordered_map<const T*, uint64_t> _joined;
    uint64_t _nextJoin = 0;
};

}  // namespace meadow
