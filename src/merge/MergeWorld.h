#pragma once
// MergeWorld: builds the logic of the merge world into the scene being made:
// the managers (GameManager, PointManager, EquipmentManager, EarningManager, OfflineManager,
// SpeedUpManager, TouchBox, DiamondManager, OfferTimer and, when missing, the
// event hub and GameActionManager), the focus points, the trash, a main
// camera looking down at the field, and the animal pools. "Scene-Dev" calls
// it and adds the models, HUD and effects; tests, benchmarks and headless
// runs use it as it is.
#include "merge/AnimalTemplates.h"
#include "platform/engine/Math.h"

namespace meadow {

class GameManager;
class Transform;

struct MergeWorldOptions {
    int points = 15;                     // focus points (at most 15)
    float spacing = 3.0f;                // world units between neighbouring points
    Vector3 trashPosition{0, 0, -6.5f};  // below the field, nearer the camera
    bool addCamera = true;
    bool registerTemplates = true;
    AnimalTemplates::Dress dress;
};

class MergeWorld {
public:
    // Returns the GameManager (its Start runs on the first frame).
    static GameManager* Build(const MergeWorldOptions& options = {});
    // Where point `index` of `count` points sits (5 per row, centred on the origin).
    static Vector3 PointPosition(int index, int count, float spacing);
};

}  // namespace meadow
