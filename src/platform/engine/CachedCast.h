#pragma once
// CachedCast<T>(p): dynamic_cast<T*>(p) with the answer remembered per most-derived
// type. Converting an object of a given concrete type to T always moves the
// pointer by the same amount (or always fails), so after the first object of a
// type the cast is a short table look-up instead of a walk of the type graph
// (which compares type names). Component and system look-ups run this many
// thousand times a frame.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace meadow {

template <class T, class Base>
T* CachedCast(Base* p) {
    if (!p) return nullptr;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from p to its T, or kNotT
    };
    static constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    thread_local std::vector<Seen> seen;
    const std::type_info* type = &typeid(*p);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == kNotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset);
    T* t = dynamic_cast<T*>(p);
    seen.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : kNotT});
    return t;
}

}  // namespace meadow
