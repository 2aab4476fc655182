#pragma once
// PanelKit: the look of the merge world's overlays built in code (the
// retention panels), drawn with the panels' parts (PanelWidgets: labels,
// pills, circles, icons): the overlays' buttons stand flat, their panel frame
// has a wider ribbon and a lighter close button, and a video button shows the
// play icon with a big and a small caption. Sizes are canvas pixels.
#include <functional>

#include "panels/PanelWidgets.h"

namespace meadow {

struct PanelKit : PanelWidgets {
    static constexpr Color Ink = PanelColors::Ink;
    static constexpr Color Green = PanelColors::Green;
    static constexpr Color Orange = PanelColors::Orange;
    static constexpr Color Blue = PanelColors::Blue;
    static constexpr Color Purple = PanelColors::Purple;
    static constexpr Color Pink = PanelColors::Pink;
    static constexpr Color Teal = PanelColors::Teal;
    static constexpr Color Gold = PanelColors::CoinGold;
    static constexpr Color DiamondBlue = PanelColors::DiamondBlue;

    // The overlays' buttons: flat, without the panels' lip.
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
