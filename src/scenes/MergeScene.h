#pragma once
// MergeScene: the builder of "Scene-Dev", the merge world: a sunny meadow
// seen from above at an angle, 15 grass patches the animals live on, the
// trash bin, trees, flowers, fences and rocks around the field, the merge
// logic (MergeWorld), the 30 animal templates, the effect pools and the HUD
// with its panels. Entered directly (no start scene before it), it first adds
// the long-lived managers the start scene would have made.
#include "platform/engine/Math.h"

namespace meadow {

class Scene;

// Where the field's points stand: 3 columns of 5 rows, staggered.
struct MergeSceneLayout {
    static Vector3 PointPosition(int index);
    static constexpr Vector3 TrashPosition{3.9f, 0, -4.6f};
    static constexpr Vector3 CameraPosition{0, 21.0f, -14.6f};
    static constexpr Vector3 CameraTarget{0, 0, 1.0f};
    static constexpr float CameraFieldOfView = 43.0f;
};

void BuildMergeScene(Scene& scene);

}  // namespace meadow
