/*
 * Builds game objects, puts them in scenes, and turns changes of activity, parent, layer or
 * components into calls on the Engine. A Scene owns each created object through a unique_ptr,
 * while everything here passes raw pointers. Whole-hierarchy work follows the child lists of the
 * transforms. Effective activity is only compared here; a needed change is handed to
 * Engine::Activate or Deactivate. Since those calls and Create go through Engine::Current(), an
 * engine must exist first.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace meadow {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first (they may still look at the object), newest first.
    while (!_components.empty()) _components.pop_back();
}

// A child lands in its parent's scene; without a parent the active scene is used, and the
// persistent scene is the fallback when that choice gives null.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine* e = Engine::Current();
    Scene* scene = parent ? parent->_scene : e->activeScene();
    if (!scene) scene = e->persistentScene();
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    // Ownership passes to the scene here, so raw must be taken before the move. Parenting comes
    // last, when the object already has its scene.
    scene->Add(std::move(go));
    if (parent) raw->_transform.SetParent(parent->transform(), false);
    return raw;
}

void GameObject::Destroy(Object* object) {
    if (object && !object->IsDestroyed()) Engine::Current()->RequestDestroy(object);
}

void GameObject::DestroyImmediate(GameObject* object) {
    if (object) Engine::Current()->DestroyNow(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Engine* e = Engine::Current();
    Transform* root = object->transform()->root();
    if (root != object->transform()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name());
        return;
    }
    Scene* target = e->persistentScene();
    if (object->_scene == target) return;
    // Move the whole hierarchy.
    std::vector<GameObject*> all{object};
    // Indexing is deliberate: push_back inside the loop may reallocate the vector, which would
    // invalidate iterators. Parents end up ahead of their children.
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* c : all[i]->transform()->children()) all.push_back(c->gameObject());
    for (GameObject* g : all) {
        Scene* from = g->_scene;
        // Remove hands back the owning pointer and Add takes it at once, so the object's address
        // stays the same and the transforms' links still hold.
        target->Add(from->Remove(g));
    }
}

namespace {
// Returns the first match in the scene's list order, passing over inactive and destroyed objects;
// a null scene counts as no match.
template <class Pred>
GameObject* FindIn(Scene* scene, Pred&& pred) {
    if (!scene) return nullptr;
    for (auto& o : scene->objects())
        if (o->activeInHierarchy() && !o->IsDestroyed() && pred(*o)) return o.get();
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    Engine* e = Engine::Current();
    auto byName = [&](const GameObject& g) { return g.name() == name; };
    if (GameObject* g = FindIn(e->activeScene(), byName)) return g;
    return FindIn(e->persistentScene(), byName);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* e = Engine::Current();
    auto byTag = [&](const GameObject& g) { return g.tag() == tag; };
    if (GameObject* g = FindIn(e->activeScene(), byTag)) return g;
    return FindIn(e->persistentScene(), byTag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SetLayer: layer out of range 0..31 on " + _name);
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    Transform::NotePlacementChange();
}

// The walk goes on even where an object already has the layer. An out-of-range value is logged
// once per object in the hierarchy.
void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : _transform.children()) c->gameObject()->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (_transform._uiElement) Transform::NoteUiLayoutChange();
    if (IsDestroyed()) return;
    // An object is effectively active when its own flag is set and its parent is effectively
    // active. Under an inactive parent, SetActive(true) sets _activeSelf, but now stays false and
    // the engine is not called.
    bool parentActive = !_transform.parent() || _transform.parent()->gameObject()->_activeInHierarchy;
    bool now = active && parentActive;
    if (now == _activeInHierarchy) return;
    if (now) Engine::Current()->Activate(this);
    else Engine::Current()->Deactivate(this);
}

void GameObject::OnParentChanged() {
    // A new parent may switch the object's effective activity.
    bool parentActive = !_transform.parent() || _transform.parent()->gameObject()->_activeInHierarchy;
    bool now = _activeSelf && parentActive;
    if (now == _activeInHierarchy || IsDestroyed()) return;
    if (now) Engine::Current()->Activate(this);
    else Engine::Current()->Deactivate(this);
}

// The owner and the hook bits are set before OnComponentAttached, so the engine sees a component
// that is already linked and listed. The raw pointer stays good after the move because only the
// unique_ptr moves.
void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_hooks = hooks;
    // A rect transform makes this object a UI element from here on; another component on such an
    // object reports only a layout change.
    if (c->IsKind(Component::KindRectTransform)) {
        _transform._uiElement = true;
        Transform::NoteUiRectChange();
    } else if (_transform._uiElement) {
        Transform::NoteUiLayoutChange();
    }
    _components.push_back(std::move(component));
    Engine::Current()->OnComponentAttached(c);
}

// A destroyed object ends the walk, so its children keep their handles too; destroyed components
// are passed over one by one.
void GameObject::RenewHandles() {
    if (IsDestroyed()) return;
    RenewHandle();
    for (auto& c : _components)
        if (!c->IsDestroyed()) c->RenewHandle();
    for (Transform* t : _transform.children()) t->gameObject()->RenewHandles();
}

void GameObject::MarkDestroyRecursive() {
    MarkDestroyRequested();
    for (auto& c : _components) c->MarkDestroyRequested();
    for (Transform* t : _transform.children()) t->gameObject()->MarkDestroyRecursive();
}

}  // namespace meadow
