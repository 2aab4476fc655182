/*
 * Isolates tests that work on static, process-wide state: SetUp points the stores at a temporary
 * folder before it makes the engine, and TearDown takes the engine down first and then puts that
 * state back. A test changes settings or installs a tracking bridge and then calls StartServices,
 * because the facades read both when they start. After that Step moves the game on frame by frame,
 * and Lines and Count read back what was written to the folder.
 */
#pragma once
// A fresh data folder, preference store, settings and engine per test, with
// the ad and tracking facades on a persistent object, and readers for the
// JSON-lines records of the analytics and attribution stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/ApplicationLanguage.h"
#include "core/DateTime.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "platform/device/AdKit.h"
#include "platform/device/Analytics.h"
#include "platform/device/Attribution.h"
#include "platform/device/Settings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/CtavixTrace.h"
#include "services/VoboAdManager.h"

namespace meadow::test {

namespace fs = std::filesystem;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs that happen at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("meadow-services-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::SetQuiet(true);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        Settings::Reset();
        // Has to follow Reset, which would drop it. With no cooldown a test can ask for one video
        // right after another.
        Settings::Set("houseVideo.cooldownSeconds", "0");
        Analytics::CloseFiles();
        Attribution::Reset();
        CtavixTrace::SetTavixTrace(nullptr);
        // Stored and recorded times become fixed texts that tests can compare. Frames still
        // advance the game's own time.
        Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 0, 0).ms);
        ApplicationLanguage::Text_description_no_more_ads = "No video right now";
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // Goes first, so that objects which write on their way out still find the bridge, the
        // files and the preferences.
        engine.reset();
        CtavixTrace::SetTavixTrace(nullptr);
        Analytics::CloseFiles();
        Settings::Reset();
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Clock::Unfreeze();
        Log::SetQuiet(false);
        fs::remove_all(dir);
    }

    // The start scene's services: the toast, the tracking facade and the ad facade.
    void StartServices(bool withTracking = true) {
        GameObject* go = GameObject::Create("Services");
        messages = go->AddComponent<MessageManager>();
        if (withTracking) go->AddComponent<CtavixTrace>();
        ads = go->AddComponent<VoboAdManager>();
        GameObject::DontDestroyOnLoad(go);
        // One frame lets the new components finish starting before the test uses them.
        Step();
    }
    void Step(int frames = 1) { engine->RunFrames(frames); }
    AdKit& Kit() { return *AdKit::Get(); }

    // The records of a stand-in file, optionally only those of one source and name.
    std::vector<nlohmann::ordered_json> Lines(const char* file, const std::string& source = {},
                                      const std::string& name = {}) const {
        std::vector<nlohmann::ordered_json> out;
        // A file that was never written gives an empty list, so a count of 0 also holds when there
        // is no file. A line that is not JSON throws and fails the test.
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::ordered_json::parse(line);
            if (!source.empty() && j["source"] != source) continue;
            if (!name.empty() && j["name"] != name) continue;
            out.push_back(j);
        }
        return out;
    }
    size_t Count(const char* file, const std::string& source, const std::string& name) const {
        return Lines(file, source, name).size();
    }

    fs::path dir;
    std::unique_ptr<Engine> engine;
    // Both belong to the engine's objects. A test that replaces the engine has to start the
    // services again before it uses them.
    MessageManager* messages = nullptr;
    VoboAdManager* ads = nullptr;
};

}  // namespace meadow::test
