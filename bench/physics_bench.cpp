// The cost of one physics step: Bullet's simulation plus our transform sync
// both ways and the contact comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {
namespace {

// One fixed step of 0.02 s with 50 awake boxes resting in two layers on a floor.
void BM_PhysicsStep50Bodies(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition({1.1f * float(i % 5), 0.5f + 1.05f * float(i / 25), 1.1f * float((i / 5) % 5)});
        go->AddComponent<BoxCollider>();
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    PhysicsWorld* world = PhysicsWorld::Current();
    for (int i = 0; i < 50; ++i) world->Step(0.02f);
    for (auto _ : state) {
        for (Rigidbody* rb : bodies) rb->WakeUp();
        world->Step(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
    Log::SetQuiet(false);
}
BENCHMARK(BM_PhysicsStep50Bodies);

}  // namespace
}  // namespace meadow
