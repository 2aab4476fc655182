/*
 * Answers per-level queries from a table that the constructor sorts once. The getters share Find
 * for exact matches, and the item limits fall back on the last entry, which the sort makes the
 * highest level.
 */
#include "core/LevelData.h"

#include <algorithm>

namespace meadow {

LevelData::LevelData(std::vector<LevelProperty> properties) : _LevelProperties(std::move(properties)) {
    std::stable_sort(_LevelProperties.begin(), _LevelProperties.end(),
                     [](const LevelProperty& a, const LevelProperty& b) { return a.Level < b.Level; });
}

const LevelData::LevelProperty* LevelData::Find(int level) const {
    // Levels numbered 1, 2, 3 without gaps sit at index level - 1. The Level check guards against
    // gaps: with levels 1, 2, 4, Find(3) sees 4 at index 2 and falls through to the scan.
    if (level >= 1 && level <= GetSize() && _LevelProperties[size_t(level - 1)].Level == level)
        return &_LevelProperties[size_t(level - 1)];
    for (const LevelProperty& property : _LevelProperties)
        if (property.Level == level) return &property;
    return nullptr;
}

int LevelData::GetMaxLevel() const {
    int maxLevel = 0;
    for (const LevelProperty& property : _LevelProperties) maxLevel = std::max(maxLevel, property.Level);
    return maxLevel;
}

int LevelData::GetExpWithLevel(int level) const {
    const LevelProperty* property = Find(level);
    return property ? property->LevelUpExp : -1;
}

int LevelData::GetMaxItemWithLevel(int level) const {
    if (_LevelProperties.empty()) return 0;
    const LevelProperty* property = Find(level);
    return property ? property->MaxItem : _LevelProperties.back().MaxItem;
}

int LevelData::GetMaxItemInPlayWithLevel(int level) const {
    if (_LevelProperties.empty()) return 0;
    const LevelProperty* property = Find(level);
    return property ? property->MaxItemInPlay : _LevelProperties.back().MaxItemInPlay;
}

}  // namespace meadow
