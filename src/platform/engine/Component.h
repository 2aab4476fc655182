#pragma once
// Component: behaviour attached to a GameObject. The engine calls its hooks in
// one fixed order (see Engine.h for the frame):
//
//   creation      Awake, then OnEnable when the object is active in the
//                 hierarchy and the component enabled. Objects built by a scene
//                 builder get every Awake/OnEnable of the scene after the builder
//                 has finished, in creation order, before any Start. An object
//                 created inactive is awoken when it is first activated.
//   first frame   Start, once per lifetime, before the first FixedUpdate or
//                 Update; never again, not even when a pooled object is reused.
//   every frame   FixedUpdate (0..n times on the fixed step), Update,
//                 routines and due invokes, LateUpdate.
//   deactivation  OnDisable; the component's routines are stopped (not paused).
//   destruction   requested with GameObject::Destroy, done at the end of the
//                 frame: OnDisable (if enabled), then OnDestroy (if awoken).
//                 From the request on the component gets no other hook and every
//                 Ref to it reads as absent.
//   application   OnApplicationPause, OnApplicationFocus, OnApplicationQuit go
//                 to every active and enabled component.
#include <functional>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace meadow {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines run on this component and stop when it is disabled or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name, in seconds of game time. Not deduplicated: two
    // Invokes of one name make two calls; CancelInvoke(name) cancels them all.
    void Invoke(const std::string& name, std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float firstSeconds, float periodSeconds);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Hooks; the engine calls only those a type overrides in the per-frame lists.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    // A named event of an animation clip reached its time.
    virtual void OnAnimationEvent(const std::string& eventName) {}

    // Families of components that walks run every frame look for; a member
    // sets its bit when made, so finding one needs no dynamic_cast.
    enum Kind : uint8_t { KindRectTransform = 1, KindGraphic = 2, KindCanvasGroup = 4 };
    bool IsKind(Kind kind) const { return (_kinds & kind) != 0; }

protected:
    Component() = default;
    explicit Component(Kind kind) : _kinds(kind) {}

private:
    friend class GameObject;
    friend class Engine;

    enum Hook : uint8_t { HookFixed = 1, HookUpdate = 2, HookLate = 4 };
    template <class T>
    static constexpr uint8_t HooksOf() {
        uint8_t h = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HookFixed;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HookLate;
        return h;
    }

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable did not yet
    uint8_t _hooks = 0;
    uint8_t _kinds = 0;
    int _listIndex[3] = {-1, -1, -1};
    bool _startQueued = false;
};

}  // namespace meadow
