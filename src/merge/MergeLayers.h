#pragma once
// MergeLayers: the physics layers of the merge world in one place. Animals of
// one level share one of "L1".."L15" (consecutive numbers), and the table lets
// each of them meet only itself and "Trash", so a dragged animal can only
// touch animals of its own level and the trash.
#include <array>
#include <string>

namespace meadow {

class MergeLayers {
public:
    static constexpr int FirstAnimalLayer = 12;  // "L1"
    static constexpr int AnimalLayerCount = 15;  // "L1".."L15" = 12..26
    static constexpr int LastAnimalLayer = FirstAnimalLayer + AnimalLayerCount - 1;
    static constexpr int TrashLayer = 27;        // "Trash"

    // "L1" .. "L15", in this order.
    static const std::array<std::string, AnimalLayerCount>& LayerMasks();
    // Whether a layer number is one of the 15 animal layers.
    static bool IsAnimalLayer(int layer) { return layer >= FirstAnimalLayer && layer <= LastAnimalLayer; }

    // Names the layers (idempotent; no engine needed).
    static void RegisterNames();
    // Names the layers and writes the collision table of the loaded scene:
    // every animal layer meets only itself and the trash. Needs an engine;
    // call it from the scene (PointManager does, on creation).
    static void ApplyCollisionTable();
};

}  // namespace meadow
