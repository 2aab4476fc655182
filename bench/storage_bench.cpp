// Preference store costs on the calling thread, next to a bare SQLite WAL write.
// Needs meadow_storage and SQLite::SQLite3.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

// A scratch folder under the system temporary folder for one benchmark run.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// A store holding a few hundred entries, like a real save.
void FillStore() {
    for (int i = 0; i < 200; ++i) meadow::PlayerPrefs::SetInt("filler" + std::to_string(i), i);
}

// One committed write of a changed value (an unchanged value costs nothing).
void BM_PlayerPrefsSetInt(benchmark::State& state) {
    ScratchFolder folder;
    meadow::Log::SetQuiet(true);
    if (!meadow::PlayerPrefs::Open(folder.Path())) state.SkipWithError("cannot open the store");
    FillStore();
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(meadow::PlayerPrefs::SetInt("Coins", ++value));
    meadow::PlayerPrefs::Close();
    meadow::Log::SetQuiet(false);
}
BENCHMARK(BM_PlayerPrefsSetInt);

// A read served from the in-memory copy.
void BM_PlayerPrefsGetInt(benchmark::State& state) {
    ScratchFolder folder;
    meadow::Log::SetQuiet(true);
    meadow::PlayerPrefs::Open(folder.Path());
    FillStore();
    meadow::PlayerPrefs::SetInt("Coins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(meadow::PlayerPrefs::GetInt("Coins"));
    meadow::PlayerPrefs::Close();
    meadow::Log::SetQuiet(false);
}
BENCHMARK(BM_PlayerPrefsGetInt);

// The flush (two fsyncs) after one write: what a pause or quit costs.
void BM_PlayerPrefsWriteAndSave(benchmark::State& state) {
    ScratchFolder folder;
    meadow::Log::SetQuiet(true);
    meadow::PlayerPrefs::Open(folder.Path());
    FillStore();
    int value = 0;
    for (auto _ : state) {
        meadow::PlayerPrefs::SetInt("Coins", ++value);
        benchmark::DoNotOptimize(meadow::PlayerPrefs::Save());
    }
    meadow::PlayerPrefs::Close();
    meadow::Log::SetQuiet(false);
}
BENCHMARK(BM_PlayerPrefsWriteAndSave)->Unit(benchmark::kMicrosecond);

// The same write straight through SQLite: WAL, synchronous=NORMAL, a prepared
// statement and SQLite's own automatic checkpoints on the writing thread.
void BM_RawSqliteWalWrite(benchmark::State& state) {
    ScratchFolder folder;
    const std::string path = folder.Path() + "/raw.db";
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                       SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    auto write = [&](const std::string& key, int value) {
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, 1);
        sqlite3_bind_int(stmt, 3, value);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc;
    };
    for (int i = 0; i < 200; ++i) write("filler" + std::to_string(i), i);
    const std::string key = "Coins";
    int value = 0;
    for (auto _ : state) {
        if (write(key, ++value) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteWalWrite);

}  // namespace
