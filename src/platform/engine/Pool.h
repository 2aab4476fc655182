#pragma once
// Pool: reusable instances of registered templates, by pool id. A template is
// a builder that makes one instance under a given parent. Get takes the first
// free instance or builds a new one; Put deactivates an instance and returns
// it. A reused instance keeps its components' state (Start does not run
// again). Put gives the instance new handles, so a Ref taken during its last
// use reads as absent: inside one pooled hierarchy, keep raw pointers.
#include <functional>
#include <string>

namespace meadow {

class GameObject;

using Prefab = std::function<GameObject*(GameObject* parent)>;

class Pool {
public:
    static void Register(int id, std::string key, Prefab prefab);
    static bool IsRegistered(int id);
    static const std::string& Key(int id);
    // Null when the pool is not registered or its builder made nothing.
    static GameObject* Get(int id, bool enable);
    // Ignored for null or destroyed objects.
    static void Put(int id, GameObject* object);
    static int FreeCount(int id);
    // Forgets every template and free instance.
    static void Clear();
};

// Builds an instance of a template in the active scene, as a root or under
// `parent`, at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

}  // namespace meadow
