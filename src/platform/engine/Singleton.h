#pragma once
// Singleton<T>: the base of every manager component. The first copy
// registers itself on creation (Awake); a second copy logs and destroys
// itself before any other hook runs, and the first stays registered. A copy
// with _IsPersistent set survives scene loads. Instance() is null while no
// copy lives, so callers test for presence:
//     if (auto* sound = SoundManager::Instance()) sound->Play(...);
// Derived types that override Awake or OnDestroy call the base version first
// and return from Awake when IsDestroyed() is true.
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
    void Awake() override {
        if (_instance && _instance != this) {
            Log::Warning(std::string("[Singleton] a second copy destroys itself: ") + gameObject()->name());
            GameObject::Destroy(gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        if (_IsPersistent && !transform()->parent()) GameObject::DontDestroyOnLoad(gameObject());
    }

    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

}  // namespace meadow
