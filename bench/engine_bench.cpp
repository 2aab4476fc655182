// The per-frame cost of the object model: update lists, routines, deferred work.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

class Spinner : public Component {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0;
};

// One headless frame with 1,000 active objects, each with an Update.
void BM_Frame1000Updates(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Updates);

Routine Wait(int& n) {
    for (;;) {
        co_await NextFrame();
        ++n;
    }
}

// One frame resuming 1,000 routines waiting a frame each.
void BM_Frame1000Routines(benchmark::State& state) {
    Engine engine;
    int n = 0;
    Spinner* host = GameObject::Create("host")->AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i) host->StartCoroutine(Wait(n));
    for (auto _ : state) engine.Frame(1.0f / 60);
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_Frame1000Routines);

}  // namespace
}  // namespace meadow
