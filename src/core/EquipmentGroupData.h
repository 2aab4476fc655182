#pragma once
// EquipmentGroupData: the equipment table (tables/equipment.json), one
// EquipmentData per ability and level, in table order (the shop's ability tab
// lists the records in that order), and the record of the coin boost, whose
// Value is the boost's strength. Levels run from 1 per ability; level 0 means
// nothing bought.
#include <map>
#include <string>
#include <vector>

#include "core/CurrencyEnums.h"
#include "core/EquipmentEnums.h"

namespace meadow {

class EquipmentData {
public:
    int Id = 0;
    std::string Name;  // text key of the row's title
    EquipmentEnums::AbilityId AbilityId = EquipmentEnums::AbilityId::None;
    CurrencyEnums::CurrencyId CurrencyId = CurrencyEnums::CurrencyId::Coca;
    float Value = 0;     // the ability's fraction at this level (0.25 = 25 %)
    float AddValue = 0;  // the step from the level below, shown by the fruit offer
    // Price of this level, value × 1000^PriceUnit, kept as written: a single
    // precision 1.1 thousand would ask for 1100.00002.
    double Price = 0;
    int PriceUnit = 0;
    int Level = 0;
};

class EquipmentGroupData {
public:
    EquipmentGroupData() = default;
    EquipmentGroupData(std::vector<EquipmentData> records, EquipmentData multiRewardCoins);

    // The first record of that ability and level; null when there is none.
    const EquipmentData* GetDataItemWithLevelAndID(int level, EquipmentEnums::AbilityId id) const;
    // The first record of that level, any ability; null when there is none.
    const EquipmentData* GetDataItemWithLevel(int level) const;
    // The record at a table index; null outside the table.
    const EquipmentData* GetDataWithIndex(int index) const;
    int GetSize() const { return static_cast<int>(_EquipmentData.size()); }
    // Highest level of an ability (0 when it has no records).
    int GetMaxLevel(EquipmentEnums::AbilityId id) const;
    const std::vector<EquipmentData>& Records() const { return _EquipmentData; }
    // The coin boost's record (Value = strength).
    const EquipmentData& MultiRewardCoins() const { return _EquipmentMultiRewardCoins; }

private:
    void Init();

    std::vector<EquipmentData> _EquipmentData;
    EquipmentData _EquipmentMultiRewardCoins;
    std::map<EquipmentEnums::AbilityId, int> dic_maxLevel;
};

}  // namespace meadow
