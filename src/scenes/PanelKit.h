#pragma once
// PanelKit: the look shared by the merge world's panels and overlays built in
// code: labels with an outline, rounded pills, circles, icons, pressable
// buttons, and a panel root (a dim screen that takes every touch and a card
// with a ribbon title and a close button). Sizes are canvas pixels.
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/ShapeTextures.h"

namespace meadow {

class Button;
class GameObject;
class Image;
class Text;

struct PanelKit {
    static constexpr Color Ink = Color::Bytes(60, 52, 70);
    static constexpr Color Green = Color::Bytes(98, 193, 114);
    static constexpr Color Orange = Color::Bytes(255, 150, 60);
    static constexpr Color Blue = Color::Bytes(70, 150, 240);
    static constexpr Color Purple = Color::Bytes(160, 100, 230);
    static constexpr Color Pink = Color::Bytes(240, 100, 150);
    static constexpr Color Teal = Color::Bytes(40, 185, 170);
    static constexpr Color Gold = Color::Bytes(255, 204, 52);
    static constexpr Color DiamondBlue = Color::Bytes(110, 210, 255);

    static Text* Label(GameObject* parent, const std::string& text, int fontSize, Vector2 size, Vector2 position,
                       Color color = Color::White(), bool outline = true);
    static Image* Pill(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                       float radius = -1);
    static Image* Circle(GameObject* parent, const char* name, float size, Vector2 position, Color color);
    static Image* IconImage(GameObject* parent, Icon icon, float size, Vector2 position, Color color);
    static Button* MakeButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                              std::function<void()> onClick, float radius = -1);
    // A video button: the play icon, a big caption and a small one under it.
    static Button* VideoButton(GameObject* parent, const char* name, Vector2 size, Vector2 position, Color color,
                               std::function<void()> onClick, Text** caption, Text** small);
    // A panel root (inactive) with its card ("Card", for UIPanelFx) and the ribbon title.
    static GameObject* PanelRoot(GameObject* canvas, const char* name, Vector2 cardSize, Color ribbon, Text** title,
                                 std::function<void()> onClose, GameObject** cardOut);
};

}  // namespace meadow
