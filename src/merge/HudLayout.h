#pragma once
// HudLayout: builds the merge world's screen: the HUD canvas (counters,
// headers, touch box, quick buy, panel and challenge buttons), the panels'
// canvas (offline earnings, speed-up, diamond shop) and the coin header that
// shows above open panels, and wires every button to its view. Positions are
// canvas pixels of the 720 x 1280 reference canvas, kept against the top or
// bottom edge so taller or shorter windows keep the field clear.
namespace meadow {

class UIDiamondManager;
class UIGameManager;
class UIOfflineManager;
class UISpeedUpManager;

struct HudViews {
    UIGameManager* hud = nullptr;
    UIOfflineManager* offline = nullptr;
    UISpeedUpManager* speedUp = nullptr;
    UIDiamondManager* diamondShop = nullptr;
};

class HudLayout {
public:
    // Builds the whole screen in the scene being made; the views plug themselves in when they wake.
    static HudViews Build();
};

}  // namespace meadow
