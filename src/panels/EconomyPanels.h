#pragma once
// EconomyPanels: puts the merge world's economy panels into the scene being
// built: the shop, the currency exchange, the settings with the language
// panel, the unlock panel, the super-merge offer, the extra endless-run offer (each a manager with its
// view, on a canvas of their own over the HUD) and the ability badges on the
// HUD. The managers work without their widgets drawn, so headless runs use
// the same scene.
#include <vector>

namespace meadow {

class GameObject;
class RectTransform;

struct EconomyPanels {
    // hudCanvas: the HUD's canvas object (the badges go there; skipped when
    // null). Returns what it put on the HUD, for the field to stay clear of.
    static std::vector<RectTransform*> Build(GameObject* hudCanvas);
};

}  // namespace meadow
