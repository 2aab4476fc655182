/*
 * Serves the equipment table by linear search, where the first match in table order wins, and the
 * highest levels from a map that the constructor fills through Init. Returned pointers lead into
 * _EquipmentData and are valid only while this object keeps those records.
 */
#include "core/EquipmentGroupData.h"

#include <algorithm>

namespace meadow {

EquipmentGroupData::EquipmentGroupData(std::vector<EquipmentData> records, EquipmentData multiRewardCoins)
    : _EquipmentData(std::move(records)), _EquipmentMultiRewardCoins(std::move(multiRewardCoins)) {
    Init();
}

void EquipmentGroupData::Init() {
    dic_maxLevel.clear();
    for (const EquipmentData& d : _EquipmentData) {
        // A missing ability starts at 0 here, so records in any order work: levels 1, 3, 2 move
        // top to 1, 3 and 3.
        int& top = dic_maxLevel[d.AbilityId];
        top = std::max(top, d.Level);
    }
}

const EquipmentData* EquipmentGroupData::GetDataItemWithLevelAndID(int level, EquipmentEnums::AbilityId id) const {
    for (const EquipmentData& d : _EquipmentData)
        if (d.Level == level && d.AbilityId == id) return &d;
    return nullptr;
}

const EquipmentData* EquipmentGroupData::GetDataItemWithLevel(int level) const {
    for (const EquipmentData& d : _EquipmentData)
        if (d.Level == level) return &d;
    return nullptr;
}

const EquipmentData* EquipmentGroupData::GetDataWithIndex(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return &_EquipmentData[size_t(index)];
}

int EquipmentGroupData::GetMaxLevel(EquipmentEnums::AbilityId id) const {
    auto it = dic_maxLevel.find(id);
    return it == dic_maxLevel.end() ? 0 : it->second;
}

}  // namespace meadow
