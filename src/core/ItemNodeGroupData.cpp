/*
 * Orders the level records once, at construction, and answers lookups by level or position from
 * that vector. The pointers it returns point into the table, so they must not outlive it.
 */
#include "core/ItemNodeGroupData.h"

#include <algorithm>

namespace meadow {

ItemNodeGroupData::ItemNodeGroupData(std::vector<ItemNodeData> records) : _ItemNodeDatas(std::move(records)) {
    std::stable_sort(_ItemNodeDatas.begin(), _ItemNodeDatas.end(),
                     [](const ItemNodeData& a, const ItemNodeData& b) { return a.Level < b.Level; });
}

const ItemNodeData* ItemNodeGroupData::GetDataItemWithLevel(int level) const {
    if (_ItemNodeDatas.empty()) return nullptr;
    // Validated tables hold level L at index L - 1; anything else is searched.
    if (level >= 1 && level <= GetSize() && _ItemNodeDatas[size_t(level - 1)].Level == level)
        return &_ItemNodeDatas[size_t(level - 1)];
    // Reached when levels have gaps: with 1, 2, 4, level 4 fails the size test and is found here
    // at index 2.
    for (const ItemNodeData& record : _ItemNodeDatas)
        if (record.Level == level) return &record;
    // The sort puts the highest level last, so even level 0 gets the top record.
    return &_ItemNodeDatas.back();
}

const ItemNodeData* ItemNodeGroupData::GetDataWithIndex(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return &_ItemNodeDatas[size_t(index)];
}

int ItemNodeGroupData::GetMaxLevel() const {
    int maxLevel = 0;
    for (const ItemNodeData& record : _ItemNodeDatas) maxLevel = std::max(maxLevel, record.Level);
    return maxLevel;
}

}  // namespace meadow
