/*
 * Keeps a builder and a queue of idle instances for each pool id. Get takes from the queue, or has
 * Build make an instance under an inactive holder and then move it out; Put switches an instance
 * off and queues it again. The table and the holder are static and shared by all calls, and an id
 * must be registered before Get or Put accepts it.
 */
#include "platform/engine/Pool.h"

#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace meadow {
namespace {

struct PoolEntry {
    std::string key;
    Prefab prefab;
    std::vector<Ref<GameObject>> free;
};

std::unordered_map<int, PoolEntry>& Pools() {
    static std::unordered_map<int, PoolEntry> pools;
    return pools;
}

// An inactive holder in the active scene: instances are built under it so
// their components wake only when the instance is placed and activated.
Ref<GameObject>& Staging() {
    static Ref<GameObject> staging;
    return staging;
}

GameObject* StagingObject() {
    Ref<GameObject>& s = Staging();
    GameObject* go = s.Get();
    Engine* e = Engine::Current();
    // A holder lost with its scene, or left in another one, is replaced.
    if (!go || go->scene() != e->activeScene()) {
        go = GameObject::Create("[Staging]");
        go->SetActive(false);
        s = go;
    }
    return go;
}

GameObject* Build(const Prefab& prefab, GameObject* parent, bool enable) {
    GameObject* staging = StagingObject();
    GameObject* made = prefab(staging);
    if (!made) return nullptr;
    // Set while the instance is still under the inactive holder; moving it out comes last.
    made->SetActive(enable);
    made->transform()->SetParent(parent ? parent->transform() : nullptr, false);
    return made;
}

}  // namespace

void Pool::Register(int id, std::string key, Prefab prefab) {
    // Registering an id again replaces its key and builder but keeps its free instances.
    PoolEntry& e = Pools()[id];
    e.key = std::move(key);
    e.prefab = std::move(prefab);
}

bool Pool::IsRegistered(int id) { return Pools().count(id) != 0; }

const std::string& Pool::Key(int id) {
    static const std::string none;
    auto it = Pools().find(id);
    return it == Pools().end() ? none : it->second.key;
}

GameObject* Pool::Get(int id, bool enable) {
    auto it = Pools().find(id);
    if (it == Pools().end() || !it->second.prefab) return nullptr;
    PoolEntry& e = it->second;
    while (!e.free.empty()) {
        GameObject* go = e.free.front().Get();
        e.free.erase(e.free.begin());
        if (!go) continue;  // destroyed with its scene
        if (enable) go->SetActive(true);
        return go;
    }
    return Build(e.prefab, nullptr, enable);
}

void Pool::Put(int id, GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    auto it = Pools().find(id);
    if (it == Pools().end()) {
        Log::Warning("Pool::Put: no pool with id " + std::to_string(id));
        return;
    }
    object->SetActive(false);
    // Must precede push_back: the queued Ref has to capture the new handle, or Get would read it
    // as absent and drop the instance.
    object->RenewHandles();
    it->second.free.push_back(object);
}

int Pool::FreeCount(int id) {
    auto it = Pools().find(id);
    if (it == Pools().end()) return 0;
    int n = 0;
    // Destroyed instances stay queued until Get meets them, so only live Refs count.
    for (auto& r : it->second.free) n += bool(r);
    return n;
}

void Pool::Clear() {
    // Refs own nothing, so the free instances themselves are not destroyed here.
    Pools().clear();
    Staging().Reset();
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) { return Build(prefab, parent, true); }

}  // namespace meadow
