/*
 * Removes an animal through the PointManager when it enters the trigger during a drag.
 */
#include "merge/Trash.h"

#include "merge/AnimalBehavior.h"
#include "merge/MergeLayers.h"
#include "merge/PointManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace meadow {

void Trash::OnTriggerEnter(Collider* other) {
    if (!other || !isActiveAndEnabled()) return;
    GameObject* go = other->gameObject();
    if (!MergeLayers::IsAnimalLayer(go->layer())) return;
    // The collider may sit on a child object, so the animal is searched upwards and its own object
    // is removed.
    AnimalBehavior* animal = go->GetComponentInParent<AnimalBehavior>();
    if (!animal || animal->GetPlayerState() != PlayerState::InDrag) return;
    if (PointManager* points = PointManager::Instance()) points->RemoveAnimal(animal->gameObject());
}

}  // namespace meadow
