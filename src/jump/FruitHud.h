#pragma once
// FruitHud: the jump scene's start panel and the bonus fruit's views (the
// offer panel with its countdown ring, the fruit's picture and the ability's
// icon, and the HUD sign of each boost won this run), built under the HUD
// canvas with their controls wired.
#include "platform/engine/Math.h"

namespace meadow {

class BeginStartManager;
class FruitBuffManager;
class GameObject;

struct FruitHud {
    static void BuildStartPanel(GameObject* canvas, BeginStartManager& start);
    // `earnColor` and `discountColor` are the abilities' colours of the meadow's HUD.
    static void BuildBuffPanel(GameObject* canvas, FruitBuffManager& buff, Color earnColor, Color discountColor);
};

}  // namespace meadow
