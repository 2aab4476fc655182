#pragma once
// CoreViews: the screens of the application core that every scene shares:
// the toast, the loading screen and the fade curtain. Built once in the start
// scene and kept across scene loads.
namespace meadow {

class GameObject;

struct CoreViews {
    // Every long-lived manager of the application core, the shared screens and
    // the ad and tracking facades, all kept across scene loads.
    static void BuildCoreManagers();
    // A persistent toast canvas with its MessageManager.
    static GameObject* BuildToast();
    // A persistent loading screen canvas with its LoadingManager.
    static GameObject* BuildLoadingScreen();
    // A persistent black curtain with its FadeInOut.
    static GameObject* BuildFade();
};

}  // namespace meadow
