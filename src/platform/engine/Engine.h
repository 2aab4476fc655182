#pragma once
// Engine: the frame loop and the owner of scenes, objects, routines and
// delayed calls. One Engine exists at a time (Engine::Current()); tests make
// their own and step it frame by frame.
//
// One frame, in order:
//   1. input was sampled by the platform (Input.h)
//   2. EngineSystem::OnFrameStart; Start of components enabled since the last frame
//   3. fixed steps while the accumulator holds 0.02 s of game time:
//        FixedUpdate of every component, then EngineSystem::OnFixedStep (physics
//        simulates and reports contacts and triggers after the solver step)
//   4. Start of components enabled during the fixed steps
//   5. Update of every component, in the order they were enabled
//   6. routines resume, due invokes run
//   7. EngineSystem::OnAfterUpdate (tweens)
//   8. LateUpdate
//   9. deferred destructions, then a pending scene switch, then OnFrameEnd
//  10. EngineSystem::OnRender
//   11. per-frame input flags are cleared
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/CachedCast.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace meadow {

class Component;
class GameObject;
class Object;
class Scene;

// The state of a scene being loaded in the background.
class AsyncOperation {
public:
    // 0..0.9 while loading; stays at 0.9 until activation is allowed; 1 when done.
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation = true;

private:
    friend class Engine;
    std::string _scene;
    bool _unload = false;
    float _progress = 0;
    bool _done = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Runs one frame of `realDeltaSeconds` real time (clipped to maximumDeltaTime).
    void Frame(float realDeltaSeconds);
    // Runs frames of the fixed headless frame time.
    void RunFrames(int count);
    float headlessFrameTime = 1.0f / 60.0f;

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Switches at the end of the current frame (at once when no frame runs).
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    Scene* activeScene() const { return _active.get(); }
    Scene* persistentScene() const { return _persistent.get(); }
    // Functions run once, right before the first scene is built.
    void AddBeforeFirstSceneHook(std::function<void()> fn);

    // Systems (not owned).
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // The system of type T that this engine owns, made on first use (T needs a
    // default constructor). It lives until the engine's scenes are torn down,
    // so components can still unregister from it in OnDisable and OnDestroy.
    template <class T>
    T* GetSystem() {
        for (auto& s : _ownedSystems)
            if (auto* t = CachedCast<T>(s.get())) return t;
        auto made = std::make_unique<T>();
        T* raw = made.get();
        _ownedSystems.push_back(std::move(made));
        AddSystem(raw);
        return raw;
    }
    // Null when no such system was made.
    template <class T>
    T* FindSystem() const {
        for (auto& s : _ownedSystems)
            if (auto* t = CachedCast<T>(s.get())) return t;
        return nullptr;
    }

    // Application notifications to every active and enabled component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // Set by the app: the window asked to close, a signal arrived, or the game asked to quit.
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    int targetFrameRate = 60;
    bool isHeadless = true;

    // Objects currently in the update lists (for benchmarks and tests).
    size_t updateCount() const;

    // Runs due routines (exposed for tests of the scheduler).
    void TickRoutines();

private:
    friend class Component;
    friend class GameObject;
    friend class Time;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine routine;
        bool running = false;
        bool stopped = false;
    };
    struct InvokeEntry {
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double period;  // < 0: once
        bool cancelled = false;
    };

    // Lifecycle plumbing, called by GameObject and Component.
    void OnComponentAttached(Component* c);
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void AwakeComponent(Component* c);
    void RequestDestroy(Object* object);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void FinishDestroy(Component* c);
    void FlushDestroys();
    void RunStarts();
    void CompactLists();
    void ApplyPendingScene();
    void BuildScene(const std::string& name);
    void TearDownScene(Scene& scene);
    void TickInvokes();
    void AdvanceAsyncOps();
    template <class F>
    void ForEachActiveComponent(F&& f);

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(Component* owner);
    void AddInvoke(Component* owner, const std::string& name, std::function<void()> fn, double delay, double period);
    void CancelInvokes(Component* owner, const std::string* name);
    bool HasInvoke(const Component* owner, const std::string& name) const;

    // Time.
    double _time = 0, _unscaledTime = 0, _fixedTime = 0, _accumulator = 0;
    float _deltaTime = 0, _unscaledDeltaTime = 0, _smoothDeltaTime = 1.0f / 60.0f;
    float _timeScale = 1, _fixedDeltaTime = 0.02f, _maximumDeltaTime = 1.0f / 3.0f;
    int64_t _frameCount = 0;
    bool _inFixedStep = false;
    double _realTime = 0;  // seconds: the frame times given to Frame, summed

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unordered_map<std::string, SceneBuilder> _builders;
    std::vector<std::function<void()>> _beforeFirstScene;
    bool _firstSceneDone = false;
    std::string _pendingScene;
    bool _inFrame = false;
    std::vector<std::shared_ptr<AsyncOperation>> _asyncOps;

    // Objects made while a scene builder runs are awoken after it returns.
    bool _building = false;
    std::vector<Ref<Component>> _buildAwake;

    std::vector<Component*> _lists[3];  // fixed, update, late (null = removed)
    bool _listsDirty = false;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Object*> _destroyQueue;

    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    uint64_t _nextRoutineId = 1;
    std::vector<std::unique_ptr<InvokeEntry>> _invokes;

    void MergeSystems();
    template <class F>
    void ForEachSystem(F&& f);
    std::vector<EngineSystem*> _systems;
    std::vector<EngineSystem*> _pendingSystems;
    int _systemPass = 0;  // depth of running system passes
    std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;
    bool _quitRequested = false;
};

}  // namespace meadow
