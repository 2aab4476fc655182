#pragma once
// LevelData: the player-level table from tables/levels.json: experience needed
// to leave each level and how many animals the field holds at it. Kept sorted
// by level.
#include <vector>

namespace meadow {

class LevelData {
public:
    struct LevelProperty {
        int Level = 0;
        int LevelUpExp = 0;     // experience to reach the next level (0 at the last level)
        int MaxItem = 0;        // animals the field holds
        int MaxItemInPlay = 0;  // animals in play before the tutorial hand stops showing
    };

    LevelData() = default;
    // Takes the entries in any order and sorts them by level (stable).
    explicit LevelData(std::vector<LevelProperty> properties);

    // Largest level, 0 when empty.
    int GetMaxLevel() const;
    // LevelUpExp of that level, -1 when the table has no such level.
    int GetExpWithLevel(int level) const;
    // MaxItem / MaxItemInPlay of that level, else of the last entry; 0 when empty.
    int GetMaxItemWithLevel(int level) const;
    int GetMaxItemInPlayWithLevel(int level) const;
    int GetSize() const { return static_cast<int>(_LevelProperties.size()); }
    const std::vector<LevelProperty>& Properties() const { return _LevelProperties; }

private:
    const LevelProperty* Find(int level) const;

    std::vector<LevelProperty> _LevelProperties;
};

}  // namespace meadow
