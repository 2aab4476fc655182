// The merge world's per-frame cost headless: 15 animals walking and earning,
// and the built-in player's cost per second of game time in the real game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "merge/AutoPlayer.h"
#include "merge/MergeWorld.h"
#include "merge/PointManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/input/PointerRay.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "scenes/GameScenes.h"

namespace meadow {
namespace {

// A scratch save and the game's tables for one benchmark.
struct MergeBenchSetup {
    bench::ScratchSave save;  // made first, removed last
    MergeBenchSetup() {
        PlayerData::Load();
        PlayerData::Save<int>("FirstEgg", 1);
        Random::InitState(7);
        Pool::Clear();
        PointerRay::Reset();
    }
    ~MergeBenchSetup() {
        Pool::Clear();
        PointerRay::Reset();
    }
};

// One 1/60 s frame with 15 animals of levels 1..15 walking and paying.
void BM_MergeWorldFrame(benchmark::State& state) {
    MergeBenchSetup setup;
    Engine engine;
    PlayerData::Level = 10;  // room for 15 animals
    engine.RegisterScene("Bench", [](Scene&) { MergeWorld::Build(); });
    engine.LoadScene("Bench");
    engine.RunFrames(1);
    for (int level = 1; level <= 15; ++level) PointManager::Instance()->CreateAnimal(level, -1);
    engine.RunFrames(120);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["animals"] = PointManager::Instance()->AnimalCount();
}
BENCHMARK(BM_MergeWorldFrame)->Unit(benchmark::kMicrosecond);

// One second of game time played by the AutoPlayer at its headless frame
// length, as `meadow --headless --autoplay` plays it: the game's own start
// (the loading scene, then the merge world with its HUD and panels), the UI and
// render systems of a window-less run, batched preference commits, no sound.
void BM_AutoPlayGameSecond(benchmark::State& state) {
    MergeBenchSetup setup;
    PlayerData::Save<int>("FirstEgg", 0);  // a fresh save, as the program's own scratch one
    PlayerPrefs::SetBatching(true);
    AudioSystem::SetSilent(true);
    AudioSystem::Open();
    Window window;
    WindowOptions options;
    options.headless = true;
    window.Open(options);
    {
        Engine engine;
        engine.isHeadless = true;
        RenderSystem renderer(&window);
        engine.AddSystem(&renderer);
        engine.GetSystem<UISystem>();
        PointerRay::Set([](Vector2 p) {
            Camera* cam = Camera::main();
            return cam ? cam->ScreenPointToRay(p) : Ray{{p.x, 1000, p.y}, {0, -1, 0}};
        });
        // A simulation's start (straight to the merge world); the player is
        // attached here, as the start does, to keep its lines quiet.
        StartOptions start{"", 1e9};
        GameScenes::Register(engine, start);
        if (!GameScenes::Start(engine, StartOptions{})) {
            state.SkipWithError("the game did not start");
            engine.RemoveSystem(&renderer);
            return;
        }
        AutoPlayer* player = AutoPlayer::Attach(1e9);
        player->output = [](const std::string&) {};
        auto gameSecond = [&] {
            for (float t = 0; t < 1.0f; t += engine.headlessFrameTime) {
                engine.Frame(engine.headlessFrameTime);
                AudioSystem::Update();
            }
        };
        for (int i = 0; i < 300; ++i) gameSecond();  // a field in full play
        for (auto _ : state) gameSecond();
        state.counters["game_s_per_wall_s"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["frames_per_game_s"] = 1.0 / engine.headlessFrameTime;
        engine.RemoveSystem(&renderer);
    }
    window.Close();
    AudioSystem::Close();
    PlayerPrefs::SetBatching(false);
}
BENCHMARK(BM_AutoPlayGameSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
