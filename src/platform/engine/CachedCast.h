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

namespace cast_cache {
struct Seen {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from p to its T, or NotT
};
inline constexpr std::ptrdiff_t NotT = PTRDIFF_MIN;
using Sites = std::vector<std::vector<Seen>>;

// Each thread's answers, one list per cast site (a T and Base pair). A plain
// pointer, so that a thread's first cast registers no destructor: that takes the
// dynamic loader's lock, which is held for the whole of a library's loading (the
// GL driver's, for one, while a window opens in the background).
extern constinit thread_local Sites* tSites;
// A number for a new cast site.
std::size_t NewSite();
// This thread's lists, made (and set to be freed when the thread ends) on first use.
Sites& MakeSites();
}  // namespace cast_cache

template <class T, class Base>
T* CachedCast(Base* p) {
    if (!p) return nullptr;
    using namespace cast_cache;
    static const std::size_t site = NewSite();
    Sites* sites = tSites;
    if (!sites) sites = &MakeSites();
    if (site >= sites->size()) sites->resize(site + 1);
    std::vector<Seen>& seen = (*sites)[site];
    const std::type_info* type = &typeid(*p);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == NotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(p) + s.offset);
    T* t = dynamic_cast<T*>(p);
    seen.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : NotT});
    return t;
}

}  // namespace meadow
