#pragma once
// ObjectRegistry<T>: the objects of one kind that are in some state right now (the
// enabled cameras, renderers and particle systems, the registered 2D lists,
// the drags in progress), in the order they joined. Adding twice keeps one
// entry; removing one that is absent does nothing. The owner removes itself
// when it leaves the state and in its destructor.
#include <algorithm>
#include <vector>

namespace meadow {

template <class T>
class ObjectRegistry {
public:
    void Add(T* item) {
        if (item && !Contains(item)) _items.push_back(item);
    }
    void Remove(const T* item) { std::erase(_items, item); }
    bool Contains(const T* item) const { return std::find(_items.begin(), _items.end(), item) != _items.end(); }
    const std::vector<T*>& items() const { return _items; }

private:
    std::vector<T*> _items;
};

}  // namespace meadow
