// The bottle flip headless: one frame of the "FlipJump" scene with a level of
// six rooms and the bottle in flight, and the solver on a long level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipLevelLayout.h"
#include "FlipJump/FlipSolver.h"
#include "FlipJump/WorldControl.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "scenes/FlipScene.h"

namespace meadow {
namespace {

struct FlipBenchSetup {
    bench::ScratchSave save;  // made first, removed last
    FlipBenchSetup() {
        FlipGameData::DropInstance();
        Random::InitState(7);
    }
    ~FlipBenchSetup() { FlipGameData::DropInstance(); }
};

void BM_FlipSceneFrame(benchmark::State& state) {
    FlipBenchSetup setup;
    PlayerData::Save<int>("currentlevel", 15);  // line 15 of the list: six rooms
    Engine engine;
    engine.RegisterScene("FlipJump", BuildFlipScene);
    engine.LoadScene("FlipJump");
    engine.RunFrames(10);
    WorldControl* world = WorldControl::Instance();
    BottleControl* bottle = BottleControl::Instance();
    Vector3 start = world->LastCheckpoint();
    int frames = 0;
    for (auto _ : state) {
        // Thrown again every 40 frames: always in flight, never down.
        if (frames++ % 40 == 0) {
            bottle->ReviveAtPosition(start);
            bottle->Kick();
        }
        engine.Frame(1.0f / 60);
    }
    state.counters["rooms"] = double(world->Rooms.size()) - 2;
}
BENCHMARK(BM_FlipSceneFrame)->Unit(benchmark::kMicrosecond);

// The solver proving a level of twenty rooms from its start.
void BM_FlipSolveLongLevel(benchmark::State& state) {
    FlipBenchSetup setup;
    const RoomCatalogue* c = RoomCatalogue::Shared();
    std::vector<RandomLevel> levels = RandomLevelsData::Load();
    if (!c || levels.size() < 300) {
        state.SkipWithError("no flip data");
        return;
    }
    FlipSolver solver(FlipLevelLayout::ForListLine(*c, levels, 299).Geometry());
    int states = 0;
    for (auto _ : state) {
        FlipSolver::Plan plan = solver.Solve(solver.StartState(), 60000);
        states = plan.expansions;
        benchmark::DoNotOptimize(plan.solved);
    }
    state.counters["states"] = states;
}
BENCHMARK(BM_FlipSolveLongLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meadow
