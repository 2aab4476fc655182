#pragma once
// RewardIconView: draws the icon of a reward kind by its shape name from the
// reward tables ("coin", "diamond", "speed", "box", "cash") as UI images: the
// wheel's sectors, the bonus panel, mission badges and the field rewards.
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;

struct RewardIconView {
    // A new element of size x size canvas pixels under parent, centred at position.
    static GameObject* Make(GameObject* parent, const std::string& icon, float size, Vector2 position = {});
    // Removes what is drawn under holder.
    static void Clear(GameObject* holder);
    // Replaces the icon drawn under holder (its children) by another.
    static void Replace(GameObject* holder, const std::string& icon, float size);
};

}  // namespace meadow
