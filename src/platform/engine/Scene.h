#pragma once
// Scene: a named set of game objects that is loaded and unloaded as a whole.
// The engine keeps one active scene and one scene of persistent objects
// (those marked with DontDestroyOnLoad).
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    // Every object of the scene, parents and children alike, in creation order
    // (destroyed objects leave their place to the last one).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    std::vector<GameObject*> RootObjects() const;
    int objectCount() const { return int(_objects.size()); }

private:
    friend class GameObject;
    friend class Engine;

    void Add(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Remove(GameObject* object);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
};

}  // namespace meadow
