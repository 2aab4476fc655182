#pragma once
// FreshSave: a test's own empty data folder and preference store, and a
// working copy of the save at its defaults; everything is put back and the
// folder removed when the test ends. Log lines stay off standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/PlayerData.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {

class FreshSave {
public:
    FreshSave() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("meadow-" + std::string(info ? info->name() : "test") + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        Log::SetQuiet(true);
    }
    ~FreshSave() {
        PlayerData::CollectAnimalLevels = nullptr;
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    FreshSave(const FreshSave&) = delete;
    FreshSave& operator=(const FreshSave&) = delete;

    // Closes and reopens the store and loads the save again, as a new start would.
    void Restart() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        PlayerData::Load();
    }

    std::filesystem::path dir;
};

}  // namespace meadow
