#pragma once
// MissionData: one mission of the missions panel (tables/missions.json): its
// kind and its stages, each with the player level that unlocks it, a target
// (a count, and for OwnItem the animal level) and its rewards. MissionTables
// holds the daily list and the ordinary list.
#include <vector>

#include "core/ActionEnums.h"
#include "core/RewardEnums.h"

namespace meadow {

class MissionData {
public:
    struct MissionReward {
        RewardEnums::RewardId RewardId = RewardEnums::RewardId::Diamonds;
        int Value = 0;
    };
    struct MissionProperty {
        int Level = -1;  // the stage, from 0
        int PlayerLevelUnlock = 0;
        int QuantityTarget = 0;
        int LevelTarget = 0;  // animal level, for OwnItem
        std::vector<MissionReward> _MissionReward;
    };

    MissionEnums::MissionId _MissionId = MissionEnums::MissionId::None;
    std::vector<MissionProperty> _MissionProperties;

    MissionEnums::MissionId GetId() const { return _MissionId; }
    // The stage with that Level; a stage of Level -1 with zero fields when there is none.
    const MissionProperty& GetMissionProperty(int level) const;
    int StageCount() const { return int(_MissionProperties.size()); }
};

struct MissionTables {
    std::vector<meadow::MissionData> DailyQuest;
    std::vector<meadow::MissionData> MissionData;
};

}  // namespace meadow
