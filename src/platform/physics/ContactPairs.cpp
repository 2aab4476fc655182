/*
 * Compares two pair maps by key: keys only in before become exits, keys only in now enters; pairs
 * in both give nothing.
 */
#include "platform/physics/ContactPairs.h"

namespace meadow {

std::vector<PairEvent> DiffContactPairs(const ContactPairs& before, const ContactPairs& now) {
    std::vector<PairEvent> events;
    for (auto& [key, st] : before)
        if (!now.count(key)) events.push_back({EventKind::Exit, key, st});
    for (auto& [key, st] : now)
        if (!before.count(key)) events.push_back({EventKind::Enter, key, st});
    return events;
}

}  // namespace meadow
