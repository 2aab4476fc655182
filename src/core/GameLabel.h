#pragma once
// The game's plain label: centred text that takes no touches, with the dark
// outline the HUD and the panels put behind light text over colour.
#include <string>

#include "platform/engine/Math.h"

namespace meadow {

class GameObject;
class Text;

Text* CreateGameLabel(GameObject* parent, const char* name, const std::string& text, int fontSize, Vector2 size,
                      Vector2 position, Color color, bool outline, bool wrap = false);

}  // namespace meadow
