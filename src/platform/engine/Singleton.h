#pragma once
// Singleton<T>: the base of every manager component. The first copy
// registers itself on creation (Awake); a second copy logs and destroys
// itself before any other hook runs, and the first stays registered. A copy
// with _IsPersistent set survives scene loads. Instance() is null while no
// copy lives, so callers test for presence:
//     if (auto* sound = SoundManager::Instance()) sound->Play(...);
// Awake and OnDestroy belong to the base; a manager puts its own start and
// clean-up into OnSingletonAwake and OnSingletonDestroy, which run on the
// registered copy only (a second copy never starts, so it has nothing to
// undo). Instance() is still this copy during OnSingletonDestroy.
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace meadow {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() { return _instance; }

    // The registered copy, looked up among the loaded objects when none registered yet.
    static T* InstanceAwake() {
        if (_instance) return _instance;
        Engine* e = Engine::Current();
        if (!e) return nullptr;
        for (Scene* s : {e->activeScene(), e->persistentScene()}) {
            for (auto& go : s->objects())
                if (T* t = go->template GetComponent<T>()) return t;
        }
        return nullptr;
    }

    bool _IsPersistent = false;

protected:
    // The manager's own Awake, once it is the registered copy.
    virtual void OnSingletonAwake() {}
    // The manager's own clean-up, while it is still the registered copy.
    virtual void OnSingletonDestroy() {}

    void Awake() final {
        if (_instance && _instance != this) {
            Log::Warning(std::string("[Singleton] a second copy destroys itself: ") + gameObject()->name());
            GameObject::Destroy(gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        if (_IsPersistent && !transform()->parent()) GameObject::DontDestroyOnLoad(gameObject());
        OnSingletonAwake();
    }

    void OnDestroy() final {
        if (_instance != this) return;
        OnSingletonDestroy();
        _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

}  // namespace meadow
