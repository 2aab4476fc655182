/*
 * Drives the game frame by frame and runs the lifecycle hooks of its components. Frame advances
 * the clocks, then runs starts, fixed steps, updates, routines, invokes and late updates in that
 * order, and leaves queued destructions and scene switches to its end. Enabling a component puts
 * it into the update lists that Frame walks; disabling or destroying it nulls its slot, so a walk
 * in progress keeps its indices until CompactLists closes the gaps. Systems, routines and invokes
 * follow a similar scheme: entries are marked or nulled first and erased later.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Scene.h"

namespace meadow {
namespace {

// The newest engine takes this over, and a destructor clears it only if it still points to that
// engine, so destroying an older one leaves the newer one current.
Engine* current = nullptr;

// Indices into _lists and each component's _listIndex; the bits table in EnableComponent must keep
// the same order.
enum ListId { FixedList = 0, UpdateList = 1, LateList = 2 };

}  // namespace

Engine::Engine() {
    if (current) Log::Error("A second Engine was made while one exists; the newest one is current");
    current = this;
    _active = std::make_unique<Scene>("");
    // BuildScene replaces only _active, so objects in this scene outlive scene loads.
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    Input::Reset();
}

Engine::~Engine() {
    // Scenes go first, while systems, routines and invokes still exist, because the OnDisable and
    // OnDestroy hooks run here may still reach them.
    TearDownScene(*_active);
    TearDownScene(*_persistent);
    _systems.clear();
    _pendingSystems.clear();
    _ownedSystems.clear();
    _routines.clear();
    _invokes.clear();
    Pool::Clear();
    if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

// Counts by slot because removed components leave nulls behind until the lists are compacted.
size_t Engine::updateCount() const {
    size_t n = 0;
    for (Component* c : _lists[UpdateList]) n += c != nullptr;
    return n;
}

// ---------------------------------------------------------------------------
// Frame

void Engine::Frame(float realDeltaSeconds) {
    // While this is set, LoadScene only records the name, so a hook cannot tear down the scene it
    // is running in.
    _inFrame = true;
    // The clamp bounds the work of one frame: with the default limit a 2 s hitch counts as 1/3 s,
    // which at time scale 1 means 16 or 17 fixed steps instead of 100. A negative delta becomes 0.
    float dt = std::clamp(realDeltaSeconds, 0.0f, _maximumDeltaTime);
    // Real time is the sum of the frame times as given (before the clamp), so it
    // follows the frames the run really had, the same way on every replay.
    _realTime += std::max(0.0, double(realDeltaSeconds));
    _unscaledDeltaTime = dt;
    // Only game time is scaled: at scale 0.5 a 0.02 s frame adds 0.01 to _time and 0.02 to
    // _unscaledTime.
    _deltaTime = dt * _timeScale;
    _time += _deltaTime;
    _unscaledTime += dt;
    // A running average that takes a fifth of each new frame: from 0.010, a frame of 0.020 gives
    // 0.012.
    _smoothDeltaTime = _smoothDeltaTime * 0.8f + _deltaTime * 0.2f;
    ++_frameCount;

    ForEachSystem([](EngineSystem* s) { s->OnFrameStart(); });
    RunStarts();

    // The remainder carries over between frames. At 1/60 s frames and 0.02 s steps, the first
    // frame runs no step and the next five run one each, which makes 5 steps in 0.1 s.
    _accumulator += _deltaTime;
    // A small tolerance so 0.02 s steps do not drift against 1/60 s frames.
    while (_accumulator >= _fixedDeltaTime - 1e-7) {
        _accumulator -= _fixedDeltaTime;
        _fixedTime += _fixedDeltaTime;
        _inFixedStep = true;
        auto& fixed = _lists[FixedList];
        // The size is read once, so components enabled by a hook here wait for the next walk.
        // Indexing survives a reallocation of the list, and each slot is read afresh because an
        // earlier hook may have nulled it. Components whose Start has not run yet are skipped.
        for (size_t i = 0, n = fixed.size(); i < n; ++i)
            if (Component* c = fixed[i]; c && c->_started) c->FixedUpdate();
        ForEachSystem([this](EngineSystem* s) { s->OnFixedStep(_fixedDeltaTime); });
        _inFixedStep = false;
    }
    // Without this second pass, components enabled during the fixed steps would be in the update
    // list but skipped by the _started check this frame.
    RunStarts();

    auto& update = _lists[UpdateList];
    for (size_t i = 0, n = update.size(); i < n; ++i)
        if (Component* c = update[i]; c && c->_started) c->Update();

    TickRoutines();
    TickInvokes();
    ForEachSystem([](EngineSystem* s) { s->OnAfterUpdate(); });

    auto& late = _lists[LateList];
    for (size_t i = 0, n = late.size(); i < n; ++i)
        if (Component* c = late[i]; c && c->_started) c->LateUpdate();

    // Objects queued by RequestDestroy are freed from here on, after the frame's update hooks.
    // AdvanceAsyncOps then only records a pending scene, which ApplyPendingScene picks up below.
    FlushDestroys();
    AdvanceAsyncOps();
    _inFrame = false;
    ApplyPendingScene();
    // The hooks of a scene switch may queue more destructions, so the queue is flushed again.
    FlushDestroys();
    // No update list is being walked at this point, so slots may move.
    CompactLists();
    ForEachSystem([](EngineSystem* s) { s->OnFrameEnd(); });
    ForEachSystem([](EngineSystem* s) { s->OnRender(); });
    Input::EndFrame();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame(headlessFrameTime);
}

void Engine::RunStarts() {
    // Starts may enable more components; those start in this same pass.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        // The same component can be queued twice if it was turned off and on before its start;
        // _started filters the second entry. One that is disabled now is dropped, and
        // EnableComponent queues it again later.
        if (!c || c->_started || !c->_enabledCalled) continue;
        // Set before the hook, so turning the component off and on inside Start does not queue it
        // again.
        c->_started = true;
        c->Start();
    }
    _startQueue.clear();
}

// Shifts the live entries down in place and keeps their order. Each _listIndex must follow, since
// DisableComponent finds the slot by it: [A, null, B] becomes [A, B], and B's index goes from 2 to
// 1.
void Engine::CompactLists() {
    if (!_listsDirty) return;
    for (int k = 0; k < 3; ++k) {
        auto& list = _lists[k];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->_listIndex[k] = int(w);
            ++w;
        }
        list.resize(w);
    }
    _listsDirty = false;
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::OnComponentAttached(Component* c) {
    GameObject* go = c->_gameObject;
    if (go->IsDestroyed()) {
        c->MarkDestroyRequested();
        return;
    }
    // During a build the hooks are put off until the builder returns, so an Awake finds the whole
    // scene in place.
    if (_building) {
        if (go->activeInHierarchy()) _buildAwake.push_back(c);
        return;
    }
    // On an inactive object nothing happens yet; Activate awakes the component when the object is
    // turned on.
    if (go->activeInHierarchy()) AwakeComponent(c);
}

// Runs Awake at most once, then enables the component if it and its object are still on. The flag
// is set before the hook, so re-entry through EnableComponent does not run it twice.
void Engine::AwakeComponent(Component* c) {
    if (c->IsDestroyed() || c->_awoken) return;
    c->_awoken = true;
    c->Awake();
    if (c->IsDestroyed()) return;
    if (c->_enabled && c->_gameObject->activeInHierarchy()) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
    if (c->_enabledCalled || c->IsDestroyed()) return;
    // AwakeComponent calls back into this method once Awake has run; _awoken is set by then, so
    // the recursion ends.
    if (!c->_awoken) {
        AwakeComponent(c);
        return;
    }
    c->_enabledCalled = true;
    c->OnEnable();
    // OnEnable may have disabled or destroyed it again.
    if (!c->_enabledCalled || c->IsDestroyed()) return;
    static const uint8_t bits[3] = {Component::HookFixed, Component::HookUpdate, Component::HookLate};
    for (int k = 0; k < 3; ++k) {
        // An index of 0 or more means that OnEnable turned the component off and on again, and the
        // nested call has already listed it.
        if (!(c->_hooks & bits[k]) || c->_listIndex[k] >= 0) continue;
        c->_listIndex[k] = int(_lists[k].size());
        _lists[k].push_back(c);
    }
    if (!c->_started) _startQueue.push_back(c);
}

// Takes the component out of the lists and stops its routines before OnDisable runs. _started
// stays set, so enabling it again does not repeat Start. Invokes are left alone and go on while it
// is disabled.
void Engine::DisableComponent(Component* c) {
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    for (int k = 0; k < 3; ++k) {
        if (c->_listIndex[k] < 0) continue;
        _lists[k][size_t(c->_listIndex[k])] = nullptr;
        c->_listIndex[k] = -1;
        _listsDirty = true;
    }
    StopRoutinesOf(c);
    c->OnDisable();
}

void Engine::Activate(GameObject* go) {
    // Set before the hooks, because AwakeComponent enables a component only if its object is
    // active.
    go->_activeInHierarchy = true;
    for (size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        if (c->IsDestroyed()) continue;
        if (!c->_awoken) {
            if (_building) _buildAwake.push_back(c);
            else AwakeComponent(c);
        } else if (c->_enabled) {
            EnableComponent(c);
        }
        if (!go->_activeInHierarchy) return;  // a hook turned it off again
    }
    auto children = go->_transform.children();
    for (Transform* t : children) {
        GameObject* child = t->gameObject();
        // Checked at each visit, since hooks of this object or of an earlier sibling may have
        // activated, destroyed or moved the child. A child whose own switch is off keeps its whole
        // subtree inactive.
        if (child->_activeSelf && !child->_activeInHierarchy && !child->IsDestroyed() &&
            child->_transform.parent() == &go->_transform)
            Activate(child);
    }
}

// Disables the object's own components before those of its children. _activeSelf of the children
// is untouched, so a later Activate turns the same ones back on.
void Engine::Deactivate(GameObject* go) {
    go->_activeInHierarchy = false;
    for (size_t i = 0; i < go->_components.size(); ++i) DisableComponent(go->_components[i].get());
    auto children = go->_transform.children();
    for (Transform* t : children) {
        GameObject* child = t->gameObject();
        if (child->_activeInHierarchy && child->_transform.parent() == &go->_transform) Deactivate(child);
    }
}

// Marks and silences the object now, while the freeing waits for FlushDestroys. For a GameObject
// this covers every component in its subtree.
void Engine::RequestDestroy(Object* object) {
    auto quiet = [this](Component* c) {
        // Out of every list at once; OnDisable and OnDestroy come at the flush.
        for (int k = 0; k < 3; ++k) {
            if (c->_listIndex[k] < 0) continue;
            _lists[k][size_t(c->_listIndex[k])] = nullptr;
            c->_listIndex[k] = -1;
            _listsDirty = true;
        }
        StopRoutinesOf(c);
        CancelInvokes(c, nullptr);
    };
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->MarkDestroyRecursive();
        // The list grows while it is walked, which visits the subtree level by level with parents
        // before children.
        std::vector<GameObject*> all{go};
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i]->_transform._uiElement) Transform::NoteUiRectChange();
            for (auto& c : all[i]->_components) quiet(c.get());
            for (Transform* t : all[i]->_transform.children()) all.push_back(t->gameObject());
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_gameObject->_transform._uiElement) Transform::NoteUiRectChange();
        c->MarkDestroyRequested();
        quiet(c);
    }
    // Only the requested object is queued; DestroyNow collects its descendants again at the flush.
    _destroyQueue.push_back(object);
}

void Engine::FlushDestroys() {
    // Runs until empty because OnDestroy hooks may queue more. Each entry is taken out before its
    // hooks run, and null entries are those already destroyed along with another object.
    while (!_destroyQueue.empty()) {
        Object* o = _destroyQueue.front();
        _destroyQueue.erase(_destroyQueue.begin());
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
        else DestroyComponentNow(static_cast<Component*>(o));
    }
}

// The last hook of a component. Its routines and invokes stop before OnDestroy,
// so their frames (and whatever their locals hold) go while the component is
// still whole and none runs once its teardown began; and again after it,
// because OnDestroy may start routines or invokes of its own (the first step of
// a routine runs at once), which must not outlive the component.
void Engine::FinishDestroy(Component* c) {
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
    // A component that was never awoken gets no OnDestroy, and clearing the flag first keeps the
    // hook from running twice.
    if (c->_awoken) {
        c->_awoken = false;
        c->OnDestroy();
    }
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
}

void Engine::DestroyComponentNow(Component* c) {
    // The object may be queued more than once; the other entries must not outlive it, or the flush
    // would touch freed memory.
    for (Object*& q : _destroyQueue)
        if (q == c) q = nullptr;
    c->MarkDestroyRequested();
    if (c->_gameObject->_transform._uiElement) Transform::NoteUiRectChange();
    if (c->_enabledCalled) DisableComponent(c);
    FinishDestroy(c);
    auto& comps = c->_gameObject->_components;
    // Looked up after the hooks, since they may have changed the component list. c must not be
    // used after the erase.
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

// Works in separate passes over the whole subtree: mark, drop queue entries, disable, run
// OnDestroy, then unlink and free. Every component collected here has therefore been disabled
// before the first OnDestroy of the tree runs.
void Engine::DestroyNow(GameObject* go) {
    go->MarkDestroyRecursive();
    std::vector<GameObject*> all{go};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* t : all[i]->_transform.children()) all.push_back(t->gameObject());
    for (GameObject* g : all) {
        if (g->_transform._uiElement) Transform::NoteUiRectChange();
        for (Object*& q : _destroyQueue) {
            if (q == g) q = nullptr;
            for (auto& c : g->_components)
                if (q == c.get()) q = nullptr;
        }
    }
    // OnDisable of the whole tree, parents first; then OnDestroy in the same order.
    for (GameObject* g : all) {
        g->_activeInHierarchy = false;
        for (size_t i = 0; i < g->_components.size(); ++i) DisableComponent(g->_components[i].get());
    }
    for (GameObject* g : all) {
        for (size_t i = 0; i < g->_components.size(); ++i) FinishDestroy(g->_components[i].get());
    }
    // Free bottom-up so no child outlives its parent's memory.
    Transform::NoteHierarchyChange();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* g = *it;
        // Unlinks the object from its parent, which for the root of the tree may be an object that
        // lives on.
        if (Transform* p = g->_transform.parent()) {
            auto& sib = p->_children;
            sib.erase(std::find(sib.begin(), sib.end(), &g->_transform));
            g->_transform._parent = nullptr;
        }
        // Children still present here were attached by a hook after the tree was collected; they
        // are detached so that they do not point to a freed parent.
        for (Transform* t : g->_transform._children) t->_parent = nullptr;
        g->_transform._children.clear();
        Scene* s = g->_scene;
        // The scene gives up ownership here, and the reset runs the destructor once the object is
        // out of the scene.
        std::unique_ptr<GameObject> owned = s->Remove(g);
        owned.reset();
    }
}

void Engine::TearDownScene(Scene& scene) {
    // Objects made by OnDestroy hooks during teardown are torn down too.
    while (!scene._objects.empty()) {
        std::vector<GameObject*> roots = scene.RootObjects();
        // If objects remain but none is reported as a root, any one is taken so that the loop
        // still makes progress.
        if (roots.empty()) roots.push_back(scene._objects.back().get());
        for (GameObject* r : roots)
            if (r->_scene == &scene) DestroyNow(r);
    }
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { _builders[name] = std::move(builder); }
bool Engine::HasScene(const std::string& name) const { return _builders.count(name) != 0; }
void Engine::AddBeforeFirstSceneHook(std::function<void()> fn) { _beforeFirstScene.push_back(std::move(fn)); }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // A later request in the same frame overwrites this one, so only the last scene asked for is
    // built.
    _pendingScene = name;
    if (!_inFrame) ApplyPendingScene();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_scene = name;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        // An unknown name gives an operation that is already complete, so a caller waiting for
        // isDone does not wait forever. It is never queued and switches nothing.
        op->_done = true;
        op->_progress = 1;
        return op;
    }
    // The engine keeps its own reference, so the load goes on even if the caller drops the
    // returned pointer.
    _asyncOps.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(const std::string& name) {
    // One scene is loaded at a time and a load replaces it: unloading has nothing
    // left to do but report completion on the next frame.
    auto op = std::make_shared<AsyncOperation>();
    op->_scene = name;
    op->_unload = true;
    _asyncOps.push_back(op);
    return op;
}

void Engine::AdvanceAsyncOps() {
    for (size_t i = 0; i < _asyncOps.size();) {
        AsyncOperation& op = *_asyncOps[i];
        if (op._unload) {
            op._progress = 1;
            op._done = true;
        } else if (op._progress < 0.9f) {
            // Loading takes a few frames, so a loading screen can show progress.
            op._progress = std::min(0.9f, op._progress + 0.3f);
        } else if (op.allowSceneActivation && _pendingScene.empty()) {
            // Progress reads 0.3, 0.6 and 0.9 after three frames, so activation comes in the
            // fourth at the earliest. The switch itself follows later in the same Frame. While one
            // scene is pending, other finished operations wait for a later frame.
            _pendingScene = op._scene;
            op._progress = 1;
            op._done = true;
        }
        // After an erase the next operation slides into index i, so i moves on only when nothing
        // was removed.
        if (op._done) _asyncOps.erase(_asyncOps.begin() + long(i));
        else ++i;
    }
}

void Engine::ApplyPendingScene() {
    if (_pendingScene.empty()) return;
    std::string name;
    // Empties the request before the build, so that a LoadScene made by one of its hooks is kept
    // as a new request.
    name.swap(_pendingScene);
    // A load asked by a hook of this switch (an Awake of the new scene, an
    // OnDestroy of the old one) waits for the end of the next frame: applied at
    // once it would free the object whose hook is running.
    bool wasInFrame = _inFrame;
    _inFrame = true;
    BuildScene(name);
    _inFrame = wasInFrame;
}

void Engine::BuildScene(const std::string& name) {
    if (!_firstSceneDone) {
        _firstSceneDone = true;
        for (auto& fn : _beforeFirstScene) fn();
    }
    auto it = _builders.find(name);
    // Returning before the teardown leaves the current scene in place when the name is unknown.
    if (it == _builders.end()) return;
    ForEachSystem([this](EngineSystem* s) { s->OnSceneUnloading(*_active); });
    TearDownScene(*_active);
    // Drops the references to components the teardown freed. Those of the persistent scene stay
    // queued, as their Start is still due.
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(), [](auto& r) { return !r; }),
                      _startQueue.end());
    _active = std::make_unique<Scene>(name);
    _building = true;
    SceneBuilder builder = it->second;  // a copy: the builder may register scenes
    builder(*_active);
    // From here on attached components awake at once, so objects made by an Awake in the batch
    // below do not wait.
    _building = false;
    std::vector<Ref<Component>> batch;
    batch.swap(_buildAwake);
    for (auto& ref : batch) {
        Component* c = ref.Get();
        // A component can be in the batch twice, by being attached and then by Activate, and the
        // builder may have destroyed it or turned its object off. One that is inactive now is
        // awoken by a later Activate.
        if (c && !c->_awoken && c->_gameObject->activeInHierarchy()) AwakeComponent(c);
    }
    // Systems are told after the Awake and OnEnable calls of the batch but before its Starts,
    // which run in the next frame.
    ForEachSystem([this](EngineSystem* s) { s->OnSceneLoaded(*_active); });
}

// ---------------------------------------------------------------------------
// Systems and application notifications

void Engine::AddSystem(EngineSystem* system) {
    // Systems made during a pass (a first tween from a trigger callback) join
    // before the next pass, so no pass walks a list that changes under it.
    _pendingSystems.push_back(system);
    if (!_systemPass) MergeSystems();
}

// The system may still be pending or already merged, so both lists are searched. A merged entry is
// nulled to keep the indices of a running pass and erased once no pass runs.
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(_pendingSystems, system);
    for (EngineSystem*& s : _systems)
        if (s == system) s = nullptr;
    if (!_systemPass) MergeSystems();
}

void Engine::MergeSystems() {
    std::erase(_systems, nullptr);
    if (_pendingSystems.empty()) return;
    for (EngineSystem* s : _pendingSystems) _systems.push_back(s);
    _pendingSystems.clear();
    // Stable, so systems of equal order keep the order in which they were added: a new system of
    // order 0 goes after the existing ones of order 0 and before one of order 10.
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

template <class F>
void Engine::ForEachSystem(F&& f) {
    // Passes can nest, so the depth is counted and the list changes only before the outermost one.
    if (_systemPass == 0) MergeSystems();
    ++_systemPass;
    for (size_t i = 0; i < _systems.size(); ++i)
        if (EngineSystem* s = _systems[i]) f(s);
    --_systemPass;
}

template <class F>
void Engine::ForEachActiveComponent(F&& f) {
    // Collected first and called afterwards, because the hooks may create or destroy objects and
    // so change the containers walked here. Each component is checked again before its call, as an
    // earlier one may have disabled or freed it.
    std::vector<Ref<Component>> all;
    for (Scene* s : {_persistent.get(), _active.get()})
        for (auto& go : s->_objects)
            if (go->activeInHierarchy())
                for (auto& c : go->_components)
                    if (c->_enabledCalled) all.push_back(c.get());
    for (auto& r : all)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) f(c);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachActiveComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachActiveComponent([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachActiveComponent([](Component* c) { c->OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    // Entries are held by pointer, so e stays valid when the routine starts others and the vector
    // reallocates.
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{_nextRoutineId++, owner, std::move(routine)});
    RoutineEntry* e = entry.get();
    _routines.push_back(std::move(entry));
    e->running = true;
    // The first step runs before this method returns, up to the first wait. The running flag keeps
    // StopRoutinesOf from freeing the frame while it executes.
    e->routine.handle().resume();
    e->running = false;
    // Only marked, not erased, since this call may come from a routine that TickRoutines is
    // resuming.
    if (e->routine.done()) e->stopped = true;
    return {e->id};
}

void Engine::StopRoutine(RoutineHandle h) {
    for (auto& e : _routines)
        if (e->id == h.id) e->stopped = true;
}

void Engine::StopRoutinesOf(Component* owner) {
    for (auto& e : _routines)
        if (e->owner == owner) e->stopped = true;
    // Frames that are not executing right now can go at once, but not while a
    // routine runs: TickRoutines walks the list by index and would skip one.
    if (std::any_of(_routines.begin(), _routines.end(), [](auto& e) { return e->running; })) return;
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(),
                                   [](auto& e) { return e->stopped && !e->running; }),
                    _routines.end());
}

void Engine::TickRoutines() {
    // The size is read each time, so routines started during the pass are looked at in the same
    // pass.
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineEntry* e = _routines[i].get();
        if (e->stopped || e->running) continue;
        // Follows nested routines down to the innermost one; its wait decides, and it is the one
        // resumed.
        Routine::promise_type* p = &e->routine.handle().promise();
        while (p->child) p = p->child;
        RoutineWait& w = p->wait;
        bool ready = false;
        // GameTime follows the time scale, while RealTime compares with the unscaled but clamped
        // clock, not with _realTime. The 1e-9 tolerance absorbs rounding in the summed times. A
        // Frame wait recorded at frame 10 is ready in frame 11.
        switch (w.kind) {
            case RoutineWait::Kind::None: ready = true; break;
            case RoutineWait::Kind::Frame: ready = _frameCount > w.frame; break;
            case RoutineWait::Kind::GameTime: ready = _time >= w.until - 1e-9; break;
            case RoutineWait::Kind::RealTime: ready = _unscaledTime >= w.until - 1e-9; break;
            case RoutineWait::Kind::Until: ready = !w.predicate || w.predicate(); break;
        }
        if (!ready) continue;
        // Cleared before the resume, because the routine may write its next wait into the same
        // place while it runs.
        w.kind = RoutineWait::Kind::None;
        w.predicate = nullptr;
        e->running = true;
        Routine::Handle::from_promise(*p).resume();
        e->running = false;
        if (e->routine.done()) e->stopped = true;
    }
    _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](auto& e) { return e->stopped; }),
                    _routines.end());
}

// ---------------------------------------------------------------------------
// Invokes

void Engine::AddInvoke(Component* owner, const std::string& name, std::function<void()> fn, double delay,
                       double period) {
    // Keeps OnDisable and OnDestroy hooks of a component already marked for destruction from
    // scheduling new calls.
    if (owner->IsDestroyed()) return;
    _invokes.push_back(std::make_unique<InvokeEntry>(InvokeEntry{owner, name, std::move(fn), _time + delay, period}));
}

// A null name cancels all invokes of the owner. Entries are only marked, since this may be called
// from inside TickInvokes, which erases them after its walk.
void Engine::CancelInvokes(Component* owner, const std::string* name) {
    for (auto& e : _invokes)
        if (e->owner == owner && (!name || e->name == *name)) e->cancelled = true;
}

bool Engine::HasInvoke(const Component* owner, const std::string& name) const {
    for (auto& e : _invokes)
        if (e->owner == owner && !e->cancelled && e->name == name) return true;
    return false;
}

void Engine::TickInvokes() {
    for (size_t i = 0; i < _invokes.size(); ++i) {
        InvokeEntry* e = _invokes[i].get();
        if (e->cancelled || _time < e->due - 1e-9) continue;
        // The next time counts from the last due time, not from now, so late frames cause no
        // drift: due at 1.0 with period 0.1 and called at 1.03, it is next due at 1.1. After a
        // long frame the missed calls catch up at one per frame. A period of 0 or less means a
        // single call.
        if (e->period > 0) e->due += e->period;
        else e->cancelled = true;
        auto fn = e->fn;  // the call may cancel (and so free) its own entry later
        fn();
    }
    _invokes.erase(std::remove_if(_invokes.begin(), _invokes.end(), [](auto& e) { return e->cancelled; }),
                   _invokes.end());
}

}  // namespace meadow
