// The per-frame cost of the tween system.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

// One headless frame advancing 10,000 running move tweens (one per object,
// forever ping-pong, the default ease), so none finishes during the run.
void BM_Tweens10000(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        Transform* t = GameObject::Create("o")->transform();
        Tweens::Move(t, {float(i % 100), 1, float(i / 100)}, 1.0f + float(i % 7) * 0.1f)
            ->SetLoops(-1, LoopType::Yoyo);
    }
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    Log::SetQuiet(false);
}
BENCHMARK(BM_Tweens10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
