#pragma once
// Layers: the 32 physics and render layers, by number and by name. The
// engine names the first few; the game names the rest at start-up. Masks are
// bit sets of layer numbers.
#include <cstdint>
#include <string>
#include <string_view>

namespace meadow {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // Mask of the named layers (unknown names add nothing).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // Back to the engine's names only.
    static void Reset();
};

}  // namespace meadow
