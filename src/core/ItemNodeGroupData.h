#pragma once
// ItemNodeGroupData: the animal table, one ItemNodeData per level, kept sorted
// by level so that index i holds level i + 1 (the shop lists rows by index).
// Lookups never fail on a level outside the table: they give the last record.
#include <vector>

#include "core/ItemNodeData.h"

namespace meadow {

class ItemNodeGroupData {
public:
    ItemNodeGroupData() = default;
    // Takes the records in any order and sorts them by level (stable).
    explicit ItemNodeGroupData(std::vector<ItemNodeData> records);

    // The record of that level, else the last record; null only when the table is empty.
    const ItemNodeData* GetDataItemWithLevel(int level) const;
    // The record at that index (0-based), null outside the table.
    const ItemNodeData* GetDataWithIndex(int index) const;
    // Largest level (0 when empty) and the number of records.
    int GetMaxLevel() const;
    int GetSize() const { return static_cast<int>(_ItemNodeDatas.size()); }
    const std::vector<ItemNodeData>& Records() const { return _ItemNodeDatas; }

private:
    std::vector<ItemNodeData> _ItemNodeDatas;
};

}  // namespace meadow
