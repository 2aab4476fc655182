#pragma once
// BottlesSettings: the catalogue of bottle models. Each row names a bottle
// type and the builder of its model (made under the bottle's model root).
// The bottle takes the row of the player's highest merge level.
#include <functional>
#include <vector>

#include "FlipJump/FlipGameData.h"

namespace meadow {

class GameObject;

struct BottleData {
    EBottleType bottleType = EBottleType::BottleDefault;
    // Builds the model under `parent`, standing on the parent's origin; returns its root.
    std::function<GameObject*(GameObject* parent)> bottlePrefab;
    EBottleGroupType groupType = EBottleGroupType::Unknown;
    bool isInstagram = false;
};

struct BottlesSettings {
    std::vector<BottleData> bottleList;
    std::vector<BottleData> premiumBottleList;

    // The row at `_index`; an index outside the list gives the last row. The list must not be empty.
    const BottleData& GetBottleData(int _index) const;
};

}  // namespace meadow
