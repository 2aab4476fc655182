// The merge world's per-frame cost headless: 15 animals walking and earning,
// and the built-in player's cost per second of game time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "merge/AutoPlayer.h"
#include "merge/MergeWorld.h"
#include "merge/PointManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/input/PointerRay.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

// A scratch save and the game's tables for one benchmark.
struct MergeBenchSetup {
    MergeBenchSetup() {
        if (!std::getenv("MEADOW_DATA_DIR")) setenv("MEADOW_DATA_DIR", MEADOW_SOURCE_DIR "/data", 1);
        dir = std::filesystem::temp_directory_path() / ("meadow-merge-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Log::SetQuiet(true);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        Unit::LoadGame();
        std::string error;
        GameTables::Load(error);
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        PlayerData::Save<int>("FirstEgg", 1);
        Random::InitState(7);
        Pool::Clear();
        PointerRay::Reset();
    }
    ~MergeBenchSetup() {
        Pool::Clear();
        PointerRay::Reset();
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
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

// One second of game time played by the AutoPlayer at its headless frame length.
void BM_AutoPlayGameSecond(benchmark::State& state) {
    MergeBenchSetup setup;
    Engine engine;
    engine.RegisterScene("Bench", [](Scene&) { MergeWorld::Build(); });
    engine.LoadScene("Bench");
    AutoPlayer* player = AutoPlayer::Attach(0);
    player->output = [](const std::string&) {};
    engine.RunFrames(1);
    int framesPerSecond = int(1.0f / player->frameSeconds + 0.5f);
    engine.RunFrames(framesPerSecond * 300);  // a field in full play
    for (auto _ : state) engine.RunFrames(framesPerSecond);
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoPlayGameSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
