#pragma once
// The merge world's scene in a headless engine with a fresh save in a
// temporary folder and the game's tables and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "merge/MergeHooks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "scenes/MergeScene.h"

namespace meadow {

class MergeViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("meadow-mergeview-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        Log::SetQuiet(true);
        Pool::Clear();
        MergeHooks::Reset();
        Random::InitState(7);
        std::string error;
        ASSERT_TRUE(Unit::LoadGame());
        ASSERT_TRUE(GameTables::Load(error)) << error;
        // As if back from a challenge: no offline panel unless a test asks for one.
        PlayerData::_LastTimeOnline = Helper::GetUtcTimeString();
        PlayerData::Save<int>("Quit", 1);
        // A player who has been through the first-run lesson, unless a test says otherwise.
        PlayerData::SaveTutorial(1, true);
    }
    void TearDown() override {
        engine.reset();
        Pool::Clear();
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Log::SetQuiet(false);
        std::filesystem::remove_all(dir);
    }
    void LoadScene() {
        engine->RegisterScene("Scene-Dev", BuildMergeScene);
        engine->LoadScene("Scene-Dev");
        engine->RunFrames(2);
    }
    void Seconds(float s) { engine->RunFrames(int(s * 60.0f + 0.5f)); }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

}  // namespace meadow
