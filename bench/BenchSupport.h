#pragma once
// What the benchmarks of the game's scenes share: a scratch save of their own
// over the shipped data.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow::bench {

// A fresh folder as the data folder and the preferences, the unit table and the
// game tables loaded, PlayerData at its defaults, the log quiet. The folder is
// closed and removed at the end.
class ScratchSave {
public:
    ScratchSave() {
        if (!std::getenv("MEADOW_DATA_DIR")) setenv("MEADOW_DATA_DIR", MEADOW_SOURCE_DIR "/data", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        Log::SetQuiet(true);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        Unit::LoadGame();
        std::string error;
        GameTables::Load(error);
        PlayerData::ResetToDefaults();
    }
    ~ScratchSave() {
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;

    std::filesystem::path dir;
};

}  // namespace meadow::bench
