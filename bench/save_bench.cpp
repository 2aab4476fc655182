// The full save of the working copy, as it runs on every pause and quit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

void BM_PlayerDataSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("meadow-bench-save-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetQuiet(true);
    Log::SetMinimumLevel(LogLevel::Warning);
    DataFolder::SetOverride(dir.string());
    PlayerPrefs::Open(dir.string());
    Engine engine;
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    // Fifteen animals on the field, balances that changed since the last save.
    PlayerData::CollectAnimalLevels = [](std::vector<int>& out) {
        for (int i = 0; i < 15; ++i) out.push_back(1 + i % 12);
    };
    double coins = 1;
    for (auto _ : state) {
        coins += 1.5;
        PlayerData::Coins = coins;
        PlayerData::Diamonds += 1;
        PlayerData::Save();
    }
    PlayerData::CollectAnimalLevels = nullptr;
    PlayerPrefs::Close();
    DataFolder::SetOverride("");
    Log::SetMinimumLevel(LogLevel::Info);
    Log::SetQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayerDataSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
