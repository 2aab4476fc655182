// The full save of the working copy, as it runs on every pause and quit, and
// the moments that keep the save current while playing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

// A fresh save folder as the data folder and the preferences, PlayerData at its
// defaults and loaded from it, the log quiet below warnings; closed and
// removed at the end.
struct SaveScratch {
    explicit SaveScratch(bool batching) {
        std::string pattern = (fs::temp_directory_path() / "meadow-bench-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        Log::SetQuiet(true);
        Log::SetMinimumLevel(LogLevel::Warning);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerPrefs::SetBatching(batching);
        PlayerData::ResetToDefaults();
        PlayerData::Load();
    }
    ~SaveScratch() {
        PlayerPrefs::SetBatching(false);
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Log::SetMinimumLevel(LogLevel::Info);
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

void BM_PlayerDataSave(benchmark::State& state) {
    SaveScratch save(false);
    Engine engine;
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
}
BENCHMARK(BM_PlayerDataSave)->Unit(benchmark::kMicrosecond);

// Keeping the stored balance fresh, per frame: the balance grows every frame
// (income), and the save keeper's tick runs at every frame end. Most frames only
// check the time; every PlayerData::CommitSeconds one commits a moment (the
// balance, the other values unchanged, no field change). Real time is simulated
// at 60 frames a second, so the figure is the cost of one frame at that rate.
void BM_SaveKeeperFrame(benchmark::State& state) {
    SaveScratch save(true);
    PlayerData::SettleTimeOnline();
    double now = 0;
    int64_t commits = 0;
    for (auto _ : state) {
        PlayerData::Coins += 12.345;
        now += 1.0 / 60.0;
        PlayerData::Tick(now);
        if (int64_t(now / PlayerData::CommitSeconds) != int64_t((now - 1.0 / 60.0) / PlayerData::CommitSeconds))
            ++commits;
    }
    state.counters["moments"] = double(commits);
}
BENCHMARK(BM_SaveKeeperFrame)->Unit(benchmark::kNanosecond);

// One moment on its own: the balance changed, fifteen animals, a merge since
// the last moment (so the field is written too: the commit and the animal file).
void BM_CommitMoment(benchmark::State& state) {
    const bool fieldChanged = state.range(0) != 0;
    SaveScratch save(true);
    std::vector<int> field;
    for (int i = 0; i < 15; ++i) field.push_back(1 + i % 12);
    PlayerData::CollectAnimalLevels = [&](std::vector<int>& out) { out = field; };
    int n = 0;
    for (auto _ : state) {
        PlayerData::Coins += 12.345;
        if (fieldChanged) {
            field[0] = 1 + (++n % 12);
            PlayerData::MarkFieldChanged();
        }
        PlayerData::CommitMoment(false);
    }
    PlayerData::CollectAnimalLevels = nullptr;
}
BENCHMARK(BM_CommitMoment)->Arg(0)->Arg(1)->ArgName("fieldChanged")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
