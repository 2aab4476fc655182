#pragma once
// LoadingManager: the loading screen. A scene change through ExecuteLoading
// fades the screen in, loads the next scene in the background while it shows
// its progress, keeps it up at least one second, then fades it out. The fades
// run on real time, so a slowed game clock cannot stretch them.
// FadeInOut: the black curtain that covers every other scene change; a new
// scene starts with FadeIn.
#include <functional>
#include <string>

#include "core/GameConfig.h"
#include "platform/engine/Singleton.h"
#include "platform/tween/Tween.h"

namespace meadow {

class CanvasGroup;
class Text;
class Slider;

class LoadingManager : public Singleton<LoadingManager> {
public:
    void Execute(const std::string& sceneLoad, bool isFade, bool isUseSplashScreen, const std::string& message);
    void RegisterEvent(std::function<void()> onBegin, std::function<void()> onEnd);
    bool IsLoading() const { return _loading; }

    CanvasGroup* _CanvasGroup = nullptr;       // the loading screen
    Text* UILoadingInformation = nullptr;       // may be absent
    Slider* progressBar = nullptr;              // may be absent
    Text* progressText = nullptr;               // may be absent
    std::function<void()> _OnBeginLoading;
    std::function<void()> _OnEndLoading;

private:
    Routine Loading(std::string scene, bool isFade, bool isUseSplashScreen);
    void ShowProgress(float progress);
    bool _loading = false;
};

struct LoadingManagerExtension {
    static void ExecuteLoading(Component* self, SceneEnums::SceneID id);
    static void ExecuteLoading(Component* self, const std::string& scene, std::function<void()> onStart = {},
                               std::function<void()> onEnd = {}, const std::string& message = {});
};

class FadeInOut : public Singleton<FadeInOut> {
public:
    void Start() override;
    void LateUpdate() override;
    void FadeIn(std::function<void()> action);
    void FadeOut(std::function<void()> action);

    Transform* mTrans = nullptr;
    CanvasGroup* fadeCanvas = nullptr;
    float fadeTime = 0.5f;

private:
    void Fade(float to, std::function<void()> action);
    TweenHandle _fade;
    const void* _scene = nullptr;
};

// The start scene's router: the very first launch opens the jump challenge,
// every later one `sceneID`.
class GameInstance : public Component {
public:
    void Start() override;
    SceneEnums::SceneID sceneID = SceneEnums::SceneID::SceneDev;
    // Simulations start in `sceneID` even on a first launch.
    bool skipFirstLaunchRoute = false;
};

}  // namespace meadow
