#pragma once
// HudLayout: builds the merge world's screen: the HUD canvas (counters,
// headers, touch box, quick buy, panel and challenge buttons), the panels'
// canvas (offline earnings, speed-up, diamond shop) and the coin header that
// shows above open panels, and wires every button to its view. Each HUD
// element keeps to the edge or corner of the screen that the merge layout
// (data/merge/layout.json) names, in canvas pixels of the 720 x 1280 reference
// canvas expanded to the window's aspect.
#include <functional>
#include <vector>

namespace meadow {

class RectTransform;

class UIDiamondManager;
class UIGameManager;
class UIOfflineManager;
class UISpeedUpManager;

struct HudViews {
    UIGameManager* hud = nullptr;
    UIOfflineManager* offline = nullptr;
    UISpeedUpManager* speedUp = nullptr;
    UIDiamondManager* diamondShop = nullptr;
    // The HUD's elements on the screen (not the panels): the field stays clear of them.
    std::vector<RectTransform*> keepClear;
};

class HudLayout {
public:
    // Builds the whole screen in the scene being made; the views plug themselves in when they wake.
    static HudViews Build();
    // A panel button's action: `open`, and when the tap neither opened a panel
    // nor showed a message (its panel is not in this scene yet) the "coming
    // soon" toast. A panel that registers later opens a dialog, so the toast
    // goes by itself.
    static std::function<void()> PanelDoor(UIGameManager* hud, std::function<void()> open);
};

}  // namespace meadow
