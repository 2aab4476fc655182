/*
 * Runs the cross-promotion inside a test process. SetUp points the save folder, preferences and
 * settings at a temporary directory and the fixture's server, and TearDown undoes that
 * process-wide state. A test gives the server its routes, then calls Start, which builds an engine
 * whose scene builder fills the widget view. Nothing advances until PumpUntil or Pump runs frames,
 * so checks made without pumping see the state right after a call.
 */
#pragma once
// A fresh save, settings and engine per test, a local HTTPS offer server the
// web client trusts, the cross-promotion's widgets in a scene, and a recorder
// of the pages the game opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/PlayerData.h"
#include "platform/device/Localization.h"
#include "platform/device/Settings.h"
#include "platform/device/UrlOpener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/WebRequests.h"
#include "platform/render/Texture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Sprite.h"
#include "scenes/CrossPromoViews.h"
#include "services/CtavixCPE.h"
#include "support/HttpsTestServer.h"

namespace meadow::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

// An offer as the server lists it.
inline json Offer(const std::string& aid, int complete, int reward = 50, const std::string& image = "") {
    // The tests use complete 0 for an offer not begun, 1 for a task under way and 2 for a finished
    // one whose reward is due.
    return {{"aid", aid},          {"appname", "Game " + aid}, {"title", "t"},
            {"description", "Reach level 5 in Game " + aid},   {"ads_url", "https://store.example/app/" + aid},
            {"device_id", "x"},    {"complete", complete},     {"isreward", 1},
            {"reward_key", 0},     {"reward_value", reward},   {"reward_type", 0},
            {"image", image}};
}

// The text ends in the object's closing brace; HostileAnswersAreNoAnswer relies on that to insert
// a field before it.
inline std::string Answer(const std::vector<json>& offers) {
    return json{{"ads", json(offers)}, {"locked", "0"}, {"game_version", "1"}}.dump();
}

// A small PNG of one colour.
inline std::string Png(int w, int h, Color c = Color::Bytes(200, 80, 40)) {
    auto bytes = Texture::Create(w, h, c)->EncodePNG();
    return std::string(bytes.begin(), bytes.end());
}

class CrossPromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/meadow-cpe-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Log::SetQuiet(true);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        Settings::Reset();
        Settings::Set("crossPromotion.normalRequestUrl", server.Url("/offers"));
        Settings::Set("crossPromotion.trustedAuthorities", server.authorityFile());
        // Short times keep a full rotation well inside PumpUntil's default five seconds: three
        // offers take about 1.5 s.
        Settings::Set("crossPromotion.intervalTime", "0.5");
        Settings::Set("crossPromotion.timeoutSeconds", "1");
        Settings::Set("crossPromotion.imageTimeoutSeconds", "1");
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The engine goes first, while the preferences its components may use are still open.
        engine.reset();
        UrlOpener::SetHandler(nullptr);
        Settings::Reset();
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A new engine with the controller on a persistent object and a scene with its widgets.
    CtavixCPE* Start() {
        // Assignment alone would build the new engine before destroying the old one, so two would
        // exist at once.
        engine.reset();
        engine = std::make_unique<Engine>();
        GameObject* go = GameObject::Create("CtavixCPE");
        cpe = go->AddComponent<CtavixCPE>();
        engine->RegisterScene("Scene-Dev", [this](Scene&) { view = CrossPromoViews::Build(); });
        engine->RegisterScene("Other", [](Scene&) {});
        engine->LoadScene("Scene-Dev");
        return cpe;
    }

    // The engine and store as a new start of the program finds them.
    CtavixCPE* Restart() {
        // Defaults are restored before Load, so values left in memory cannot pass for saved ones.
        engine.reset();
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        return Start();
    }

    // The condition is tested before the clock, and the limit is wall time. A frame advances the
    // engine by 1/60 s but sleeps only about 1 ms.
    template <class F>
    bool PumpUntil(F done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->Frame(1.0f / 60);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Pump(double seconds) {
        PumpUntil([] { return false; }, seconds);
    }

    bool Visible(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }

    HttpsTestServer server;
    fs::path dir;
    std::unique_ptr<Engine> engine;
    // Not owned: the component belongs to the engine, and the pointer stays null in tests that
    // never call Start.
    CtavixCPE* cpe = nullptr;
    CPEView view;
    std::vector<std::string> opened;
    // Runs on across engine restarts, so tests compare differences.
    int frames = 0;
};

}  // namespace meadow::test
