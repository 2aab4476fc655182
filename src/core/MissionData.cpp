/*
 * Finds a mission's stage by linear scan, returning a shared static default when none matches.
 */
#include "core/MissionData.h"

namespace meadow {

const MissionData::MissionProperty& MissionData::GetMissionProperty(int level) const {
    static const MissionProperty none;
    for (const MissionProperty& p : _MissionProperties)
        if (p.Level == level) return p;
    return none;
}

}  // namespace meadow
