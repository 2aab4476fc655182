/*
 * Turns a list of offline brackets, sorted once at construction, into a paid-time cap and a profit
 * share; the share lookup depends on that order.
 */
#include "core/OfflineData.h"

#include <algorithm>
#include <cmath>

namespace meadow {

OfflineData::OfflineData(std::vector<OfflineProperty> properties) : _OfflineProperties(std::move(properties)) {
    std::stable_sort(_OfflineProperties.begin(), _OfflineProperties.end(),
                     [](const OfflineProperty& a, const OfflineProperty& b) { return a.Min_Time < b.Min_Time; });
}

double OfflineData::GetCapSeconds() const {
    // Sorting by Min_Time doesn't put the largest Max_time last, so every bracket is checked.
    int maxHours = 0;
    for (const OfflineProperty& property : _OfflineProperties) maxHours = std::max(maxHours, property.Max_time);
    return 3600.0 * maxHours;
}

double OfflineData::GetMaxSeconds(double seconds) const {
    // Infinity pays 0 here, not the cap.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return std::min(seconds, GetCapSeconds());
}

float OfflineData::GetPercentProfit(int hours) const {
    if (_OfflineProperties.empty()) return 0.0f;
    size_t chosen = 0;
    for (size_t i = 0; i < _OfflineProperties.size(); ++i) {
        const OfflineProperty& property = _OfflineProperties[i];
        if (property.Min_Time <= hours) chosen = i;
        // A shared bound goes to the earlier bracket: with 0-2 and 2-8, 2 hours stops at the
        // first, 3 reaches the second.
        if (property.Max_time >= hours) break;
    }
    return _OfflineProperties[chosen].PercentProfit / 100.0f;
}

}  // namespace meadow
