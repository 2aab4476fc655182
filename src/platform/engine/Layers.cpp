/*
 * Holds one table of 32 layer names, filled with the engine's names on first use, and converts
 * between names, numbers and bit masks. An empty string marks an unnamed layer.
 */
#include "platform/engine/Layers.h"

#include <array>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // Empty slots never match, so an empty name gives -1. If two layers share a name, the lowest
    // number wins.
    for (int i = 0; i < Count; ++i)
        if (!n[size_t(i)].empty() && n[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return layer >= 0 && layer < Count ? Names()[size_t(layer)] : empty;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        Log::Error("Layers::SetName: layer out of range: " + std::to_string(layer));
        return;
    }
    Names()[size_t(layer)] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // With the engine's names, "Water" and "UI" give 1<<4 | 1<<5 = 0x30.
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void Layers::Reset() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

}  // namespace meadow
