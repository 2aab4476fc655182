/*
 * Changes scenes behind a loading screen, fades a curtain when the active scene changes, and
 * chooses the first scene to open. ExecuteLoading stores its callbacks in the LoadingManager
 * instance and calls Execute, which resets the screen and starts the Loading coroutine; without an
 * instance it loads the scene directly. FadeInOut works separately by watching the active scene.
 */
#include "core/LoadingManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace meadow {

void LoadingManager::RegisterEvent(std::function<void()> onBegin, std::function<void()> onEnd) {
    _OnBeginLoading = std::move(onBegin);
    _OnEndLoading = std::move(onEnd);
}

void LoadingManager::Execute(const std::string& sceneLoad, bool isFade, bool isUseSplashScreen,
                             const std::string& message) {
    Engine* e = Engine::Current();
    if (!e->HasScene(sceneLoad)) {
        // A scene that does not exist must not leave the screen covered.
        Log::Error("[Loading Manager] no scene named '" + sceneLoad + "'; staying here");
        return;
    }
    if (_CanvasGroup) {
        _CanvasGroup->gameObject()->SetActive(true);
        // Starts transparent; only the fading path of Loading raises the alpha.
        _CanvasGroup->alpha = 0;
    }
    if (UILoadingInformation) UILoadingInformation->SetText(message);
    ShowProgress(0);
    StartCoroutine(Loading(sceneLoad, isFade, isUseSplashScreen));
}

void LoadingManager::ShowProgress(float progress) {
    if (progressBar) progressBar->SetValue(progress);
    if (progressText) progressText->SetText(std::to_string(int(std::lround(progress * 100))) + "%");
}

// The scene name is taken by value because the coroutine outlives the caller's reference.
Routine LoadingManager::Loading(std::string scene, bool isFade, bool isUseSplashScreen) {
    _loading = true;
    Engine* e = Engine::Current();
    auto setAlpha = [this](float a) {
        if (_CanvasGroup) _CanvasGroup->alpha = std::clamp(a, 0.0f, 1.0f);
    };
    if (isFade) {
        if (isUseSplashScreen) {
            float a = 0;
            while (a < 1) {
                // A rate of 5 per second fades in about 0.2 s; the min lands exactly on 1, which
                // ends the loop.
                a = std::min(1.0f, a + 5 * Time::unscaledDeltaTime());
                setAlpha(a);
                co_await NextFrame();
            }
        } else {
            co_await NextFrame();
        }
    }
    if (_OnBeginLoading) {
        // Moved out and cleared before the call, so it runs once and may itself register a new
        // callback.
        auto begin = std::move(_OnBeginLoading);
        _OnBeginLoading = nullptr;
        begin();
    }
    if (!isFade) {
        e->LoadScene(scene);
        co_await NextFrame();
    } else {
        // Taken before the load starts, so loading time counts towards the minimum second: a load
        // of 0.4 s leaves a wait of 0.6 s.
        double beganGame = Time::unscaledTimeAsDouble();
        auto op = e->LoadSceneAsync(scene);
        // Holds the new scene back until the screen is opaque, which is why the loop below waits
        // for 0.9 and not 1.
        op->allowSceneActivation = false;
        while (op->progress() < 0.9f) {
            ShowProgress(op->progress() / 0.9f * 0.9f);
            co_await NextFrame();
        }
        // Without the splash screen no fade in has run, so the cover must be made opaque here
        // before the scene is activated.
        setAlpha(1);
        ShowProgress(0.9f);
        if (isUseSplashScreen) {
            // At least one second on screen, counted on the clock the frames run on
            // (never the wall clock: a slow machine must not load in fewer frames).
            double elapsed = Time::unscaledTimeAsDouble() - beganGame;
            // The bar fills its last tenth over the wait, so the screen never looks stuck.
            double wait = std::max(0.0, 1.0 - elapsed);
            double waitStart = Time::unscaledTimeAsDouble();
            // With a wait of 0 the body never runs, so the division by wait is never by zero.
            while (Time::unscaledTimeAsDouble() - waitStart < wait) {
                ShowProgress(0.9f + 0.1f * float((Time::unscaledTimeAsDouble() - waitStart) / wait));
                co_await NextFrame();
            }
        }
        op->allowSceneActivation = true;
        while (!op->isDone()) co_await NextFrame();
        ShowProgress(1);
        float a = 1;
        while (a > 0) {
            a = std::max(0.0f, a - 5 * Time::unscaledDeltaTime());
            setAlpha(a);
            co_await NextFrame();
        }
    }
    // Runs before _loading is cleared, so IsLoading is still true inside the callback.
    if (_OnEndLoading) _OnEndLoading();
    if (_CanvasGroup) _CanvasGroup->gameObject()->SetActive(false);
    _loading = false;
}

void LoadingManagerExtension::ExecuteLoading(Component* self, SceneEnums::SceneID id) {
    ExecuteLoading(self, std::string(SceneEnums::GetSceneString(id)));
}

void LoadingManagerExtension::ExecuteLoading(Component*, const std::string& scene, std::function<void()> onStart,
                                             std::function<void()> onEnd, const std::string& message) {
    if (LoadingManager* l = LoadingManager::Instance()) {
        // Set before Execute, because the coroutine it starts consumes them.
        l->_OnBeginLoading = std::move(onStart);
        l->_OnEndLoading = std::move(onEnd);
        l->Execute(scene, true, true, message);
        return;
    }
    // With no loading screen, both callbacks still run around the load, within this call.
    if (onStart) onStart();
    Engine::Current()->LoadScene(scene);
    if (onEnd) onEnd();
    Log::Info("[Loading Manager] Loading with default scene load system!");
}

void FadeInOut::Start() {
    // Recorded first, so LateUpdate does not take the starting scene for a change and fade again.
    _scene = Engine::Current()->activeScene();
    FadeIn(nullptr);
}

void FadeInOut::LateUpdate() {
    // A persistent curtain: every newly loaded scene starts with a fade in.
    const void* now = Engine::Current()->activeScene();
    // The pointer is only compared, never dereferenced, so the old scene may already be gone.
    if (now != _scene) {
        _scene = now;
        FadeIn(nullptr);
    }
}

void FadeInOut::FadeIn(std::function<void()> action) {
    Log::Info("FadeIn");
    Fade(0, std::move(action));
}

void FadeInOut::FadeOut(std::function<void()> action) {
    Log::Info("FadeOut");
    Fade(1, std::move(action));
}

void FadeInOut::Fade(float to, std::function<void()> action) {
    // Finishes the earlier fade first, so two tweens do not drive the same alpha.
    if (_fade) _fade->Complete();
    _fade.reset();
    if (!fadeCanvas) {
        // Without a curtain the action runs at once, so callers that continue from it are not left
        // waiting.
        if (action) action();
        return;
    }
    // The lambdas test this reference before use, since the curtain may be destroyed during the
    // fade.
    Ref<CanvasGroup> group(fadeCanvas);
    fadeCanvas->gameObject()->SetActive(true);
    // Blocks taps during the fade in both directions; completion decides whether that stays.
    fadeCanvas->blocksRaycasts = true;
    _fade = Tweens::To([group] { return group ? group->alpha : 0.0f; },
                       [group](float a) {
                           if (group) group->alpha = a;
                       },
                       to, fadeTime);
    _fade->SetTarget(fadeCanvas)->SetUpdate(true)->SetEase(Ease::Linear)->OnComplete([group, to, action] {
        if (group) {
            group->alpha = to;
            // A clear curtain must not swallow taps.
            group->blocksRaycasts = to > 0;
        }
        if (action) action();
    });
}

void GameInstance::Start() {
    if (PlayerPrefs::GetInt("BeginScene", 0) != 0 || skipFirstLaunchRoute) {
        LoadingManagerExtension::ExecuteLoading(this, sceneID);
    } else {
        // Saved before the load, so the next launch takes the first branch. When
        // skipFirstLaunchRoute is set, the flag is not written.
        PlayerPrefs::SetInt("BeginScene", 1);
        LoadingManagerExtension::ExecuteLoading(this, SceneEnums::SceneID::JumpJump);
    }
}

}  // namespace meadow
