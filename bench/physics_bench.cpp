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

// One fixed step of a meadow between two frames: 30 kinematic animals, each a
// trigger box on its body, standing on 15 layers, and a static trigger; the
// frame before moved them all. Arg 0: the step right after the move; arg 1: a
// later step of the same frame, when nothing has moved since.
void BM_PhysicsStepMeadow(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    GameObject* trash = GameObject::Create("Trash");
    auto* bin = trash->AddComponent<BoxCollider>();
    bin->SetSize({2, 1, 2});
    bin->SetIsTrigger(true);
    std::vector<Transform*> animals;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("Animal");
        go->SetLayer(1 + i % 15);
        go->transform()->SetPosition({1.3f * float(i % 6), 0, 1.3f * float(i / 6)});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        animals.push_back(go->transform());
    }
    PhysicsWorld* world = PhysicsWorld::Current();
    bool afterMove = state.range(0) == 0;
    float wander = 0;
    auto walk = [&] {
        wander = wander > 0 ? 0.0f : 0.01f;
        for (Transform* t : animals) t->SetPosition(t->position() + Vector3{wander - 0.005f, 0, 0});
    };
    for (int i = 0; i < 25; ++i) {
        if (i % 12 == 0) walk();
        world->Step(0.02f);
    }
    for (auto _ : state) {
        if (afterMove) {
            state.PauseTiming();
            walk();
            state.ResumeTiming();
        }
        world->Step(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
    Log::SetQuiet(false);
}
BENCHMARK(BM_PhysicsStepMeadow)->Arg(0)->Arg(1);

}  // namespace
}  // namespace meadow
