#pragma once
// GameObject: a named thing in a scene with a Transform, a tag, a physics
// layer, an active flag and components. Objects are owned by their Scene;
// hold a Ref<GameObject> (not a raw pointer) across frames.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/CachedCast.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace meadow {

class Scene;

class GameObject final : public Object {
public:
    // Creates an active object in the scene being built or, outside a build, the
    // active scene; under `parent` when given (local pose zero).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // Requests destruction of an object (with its children) or of one component,
    // done at the end of the frame; from now on it gets no hooks and Refs read absent.
    static void Destroy(Object* object);
    // Destroys at once (scene teardown, tests); never call it from a hook of the object itself.
    static void DestroyImmediate(GameObject* object);
    // Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    // First active object of this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) {
        _name = std::move(name);
        Transform::NoteHierarchyChange();
    }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Physics layer 0..31 (names in Layers.h).
    int layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }
    Scene* scene() const { return _scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), Component::HooksOf<T>());
        return raw;
    }
    // Same as GameObject::Destroy(component).
    void RemoveComponent(Component* component) { Destroy(component); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : _transform.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents<T>(out);
        for (Transform* c : _transform.children()) c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Gives the object, its components and its children new handles: old Refs read as absent.
    // Used by pools when an instance is returned.
    void RenewHandles();

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, uint8_t hooks);
    void OnParentChanged();
    void MarkDestroyRecursive();

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    Transform _transform{this};
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;
    size_t _sceneIndex = 0;
};

}  // namespace meadow
