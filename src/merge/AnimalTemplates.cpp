/*
 * Registers one pool per animal level and builds the object each pool hands out. Build puts the
 * logic components on the root, and the optional dress callback then adds to it.
 */
#include "merge/AnimalTemplates.h"

#include "core/GameTables.h"
#include "core/PoolEnums.h"
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/DragAnimal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"
#include "platform/input/TouchDrag.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {

void AnimalTemplates::Register(Dress dress) {
    for (int level = 1; level <= GameTables::MaxItemLevel; ++level) {
        PoolEnums::PoolId id = PoolEnums::AnimalPool(level);
        // The builder holds its own copies of level and dress, so it stays valid after Register
        // returns.
        Pool::Register(int(id), PoolEnums::GetPoolKey(id),
                       [level, dress](GameObject* parent) { return Build(level, parent, dress); });
    }
}

GameObject* AnimalTemplates::Build(int level, GameObject* parent, const Dress& dress) {
    PoolEnums::PoolId id = PoolEnums::AnimalPool(level);
    GameObject* go = GameObject::Create(PoolEnums::GetPoolKey(id), parent);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(ColliderSize);
    // Raised by half its height, the box stands on the root's origin: with a height of 1 it spans
    // 0 to 1.
    box->SetCenter(Vector3{0, ColliderSize.y * 0.5f, 0});
    box->SetIsTrigger(true);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    go->AddComponent<BaseAnimalComponent>();
    auto* animal = go->AddComponent<AnimalBehavior>();
    animal->level = level;
    animal->mPoolID = id;
    go->AddComponent<TouchDrag>();
    go->AddComponent<DragAnimal>();
    // Runs last, so dress finds the components in place; an empty std::function would throw if
    // called.
    if (dress) dress(go, level);
    return go;
}

}  // namespace meadow
