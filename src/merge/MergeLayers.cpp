/*
 * Names the physics layers of the animals and the trash, then sets which layer pairs collide, with
 * the naming run first whenever the table is written.
 */
#include "merge/MergeLayers.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Physics.h"

namespace meadow {

const std::array<std::string, MergeLayers::AnimalLayerCount>& MergeLayers::LayerMasks() {
    static const std::array<std::string, AnimalLayerCount> names = [] {
        std::array<std::string, AnimalLayerCount> n;
        for (int i = 0; i < AnimalLayerCount; ++i) n[size_t(i)] = "L" + std::to_string(i + 1);
        return n;
    }();
    return names;
}

void MergeLayers::RegisterNames() {
    const auto& names = LayerMasks();
    for (int i = 0; i < AnimalLayerCount; ++i)
        if (Layers::LayerToName(FirstAnimalLayer + i) != names[size_t(i)])
            Layers::SetName(FirstAnimalLayer + i, names[size_t(i)]);
    if (Layers::LayerToName(TrashLayer) != "Trash") Layers::SetName(TrashLayer, "Trash");
}

void MergeLayers::ApplyCollisionTable() {
    RegisterNames();
    // The names are already registered at this point; only the collision table needs an engine.
    if (!Engine::Current()) return;
    for (int a = FirstAnimalLayer; a <= LastAnimalLayer; ++a) {
        for (int b = 0; b < Layers::Count; ++b) {
            // For a = 12 only b = 12 and b = 27 collide; 13 is ignored, so L1 and L2 animals pass
            // through each other.
            bool meets = b == a || b == TrashLayer;
            Physics::IgnoreLayerCollision(a, b, !meets);
        }
    }
}

}  // namespace meadow
