/*
 * Owns a scene's objects in one vector and stores each object's index in the object itself, so
 * removal needs no search.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace meadow {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (!o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

void Scene::Add(std::unique_ptr<GameObject> object) {
    object->_scene = this;
    object->_sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Remove(GameObject* object) {
    size_t i = object->_sceneIndex;
    std::unique_ptr<GameObject> out = std::move(_objects[i]);
    // The last object fills the gap: removing index 1 of 4 moves object 3 there. If the removed
    // object is the last, its slot is already null and must not be dereferenced.
    if (i + 1 != _objects.size()) {
        _objects[i] = std::move(_objects.back());
        _objects[i]->_sceneIndex = i;
    }
    _objects.pop_back();
    out->_scene = nullptr;
    return out;
}

}  // namespace meadow
