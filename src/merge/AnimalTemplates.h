#pragma once
// AnimalTemplates: registers the animal pools A1..A30 with templates that
// carry the merge logic of an animal (AnimalBehavior with its level and pool
// id, BaseAnimalComponent, DragAnimal with its TouchDrag, a trigger box and a
// kinematic body). The scene builder passes `dress` to add the model, its
// animation ("Walk", "Idle A") and effects under the root.
#include <functional>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

class AnimalTemplates {
public:
    using Dress = std::function<void(GameObject* root, int level)>;
    static constexpr Vector3 ColliderSize{1.0f, 1.0f, 1.0f};

    static void Register(Dress dress = {});
    // One template instance under `parent` (what the pool builds).
    static GameObject* Build(int level, GameObject* parent, const Dress& dress);
};

}  // namespace meadow
