#pragma once
// OfflineData: the offline-earning table from tables/offline.json. Brackets of
// whole hours away, each with the share of the plain profit rate paid for the
// whole absence; the longest bracket's end is the cap on paid time. Kept
// sorted by Min_Time.
#include <vector>

namespace meadow {

class OfflineData {
public:
    struct OfflineProperty {
        int Min_Time = 0;       // hours
        int Max_time = 0;       // hours
        int PercentProfit = 0;  // percent of the plain rate
    };

    OfflineData() = default;
    // Takes the brackets in any order and sorts them by Min_Time (stable).
    explicit OfflineData(std::vector<OfflineProperty> properties);

    // Seconds away that are paid: min(seconds, 3600 × largest Max_time), never
    // below 0 (a clock set back pays nothing); 0 for an empty table.
    double GetMaxSeconds(double seconds) const;
    // The share paid for that many whole hours, as a fraction (0.5 = 50 %): the
    // last bracket whose Min_Time <= hours, stopping at the first whose
    // Max_time >= hours; the first bracket when none starts that early; 0 when empty.
    float GetPercentProfit(int hours) const;
    // 3600 × largest Max_time.
    double GetCapSeconds() const;
    const std::vector<OfflineProperty>& Properties() const { return _OfflineProperties; }

private:
    std::vector<OfflineProperty> _OfflineProperties;
};

}  // namespace meadow
