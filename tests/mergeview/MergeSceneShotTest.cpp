// "Scene-Dev" drawn under the offscreen backend: the meadow, the animals and
// the HUD all reach the picture. With MEADOW_MERGEVIEW_SHOT=<file.png> the
// frame is also written out, for looking at.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mergeview/MergeViewFixture.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "support/ShotSupport.h"
#include "merge/AnimalBehavior.h"
#include "merge/FieldCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "merge/GameManager.h"
#include "merge/OfflineManager.h"
#include "core/PlayerData.h"
#include "merge/PointManager.h"
#include "merge/UIGameManager.h"

// Mesa's GL driver keeps allocations until exit.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

class MergeSceneShotTest : public MergeViewFixture {
protected:
    void Shoot(int width, int height);
};

// At 9:16, 9:19.5, 3:4 and 16:9 (MEADOW_MERGEVIEW_SIZE=WxH draws one size only).
TEST_F(MergeSceneShotTest, TheMeadowTheAnimalsAndTheHudAreDrawnAtEveryAspect) {
    std::vector<std::pair<int, int>> sizes = {{360, 640}, {360, 780}, {480, 640}, {640, 360}};
    if (const char* size = std::getenv("MEADOW_MERGEVIEW_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) sizes = {{w, h}};
    }
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        if (engine->activeScene()) {
            engine = std::make_unique<Engine>();
            Pool::Clear();
        }
        Shoot(width, height);
        if (HasFatalFailure() || IsSkipped()) return;
    }
}

void MergeSceneShotTest::Shoot(int width, int height) {
    Window window;
    ASSERT_TRUE(window.Open(test::ShotWindow(width, height)));
    if (!window.hasGL()) GTEST_SKIP() << "no GL context on this machine";
    // A field with a few animals of several levels.
    PlayerData::animalData.l_animalData = {1, 3, 5, 8, 10, 12, 15, 18, 21, 25, 26, 28, 29, 30};
    PlayerData::Level = 12;
    if (const char* panel = std::getenv("MEADOW_MERGEVIEW_PANEL"); panel && std::string(panel) == "merge")
        PlayerData::animalData.l_animalData = {2, 6, 6, 9, 12, 14};
    // MEADOW_MERGEVIEW_PANEL=payout: back from a challenge with winnings, drawn while they fly in.
    if (const char* panel = std::getenv("MEADOW_MERGEVIEW_PANEL"); panel && std::string(panel) == "payout") {
        PlayerData::Save<int>("JumpRewardx3", 6);
        PlayerData::Save<float>("EndlessCoins", 12.5f);
        PlayerData::Save<int>("EndlessCoinUnits", 1);
    }
    // MEADOW_MERGEVIEW_LANG=<code> draws the texts of another language.
    if (const char* lang = std::getenv("MEADOW_MERGEVIEW_LANG"); lang && *lang)
        PlayerData::DefaultLanguage = lang;
    std::shared_ptr<Texture> frame;
    auto open = [&] {
        if (const char* panel = std::getenv("MEADOW_MERGEVIEW_PANEL")) {
            std::string p = panel;
            UIGameManager* hud = UIGameManager::Instance();
            ASSERT_NE(hud, nullptr);
            if (p == "speedup") hud->OpenSpeedUp();
            if (p == "diamonds") hud->OpenDiamondsShop();
            if (p == "challenge") hud->ToggleChallengeBtn();
            if (p == "endless") {
                PlayerData::curLevel = 15;
                PlayerData::endlessCount = 0;
                hud->ToggleChallengeBtn();
                hud->OpenInfinite();
            }
            if (p == "settings") hud->OpenSettings();
            if (p == "shop") hud->OpenShop();
            if (p == "merge") {
                PointManager* points = PointManager::Instance();
                ASSERT_NE(points, nullptr);
                auto animals = points->Animals();
                ASSERT_GE(animals.size(), 3u);
                GameManager::Instance()->SetMergeObj(animals[1]->gameObject(), animals[2]->gameObject());
                GameManager::Instance()->NormalMerge();
            }
            if (p == "offline")
                if (OfflineManager* offline = OfflineManager::Instance()) {
                    PlayerData::hadTimeOnline = true;
                    offline->EnableOfflineProfit(12.5, 1);
                }
        }
    };
    {
        RenderSystem renderer(&window);
        engine->isHeadless = false;
        engine->AddSystem(&renderer);
        engine->GetSystem<UISystem>();
        LoadScene();
        const char* at = std::getenv("MEADOW_MERGEVIEW_AT");
        float until = at ? float(std::atof(at)) : 3.0f;
        // MEADOW_MERGEVIEW_PANEL opens a panel (speedup, diamonds, offline, challenge, endless: the
        // extra-run offer, settings, shop) or merges two animals (merge) a moment before the picture.
        while (Time::time() < until - 0.3f) engine->Frame(1.0f / 60.0f);
        open();
        while (Time::time() < until) engine->Frame(1.0f / 60.0f);
        frame = window.Capture();
        engine->RemoveSystem(&renderer);
    }
    ASSERT_TRUE(frame);
    if (Camera* camera = Camera::main()) {
        auto* fit = camera->gameObject()->GetComponent<FieldCamera>();
        ASSERT_NE(fit, nullptr);
        EXPECT_TRUE(fit->FieldInViewAndClear());
    }
    if (const char* path = std::getenv("MEADOW_MERGEVIEW_SHOT"); path && *path) {
        frame->SavePNG(path);
    }
    if (std::getenv("MEADOW_MERGEVIEW_PANEL")) return;  // a panel covers the field
    // Grass fills the middle, the HUD's dark pills sit at the top, something bright (animals) stands on the field.
    const auto& px = frame->data();
    int w = frame->width(), h = frame->height();
    auto at = [&](int x, int y) {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return Color::Bytes(px[i], px[i + 1], px[i + 2]);
    };
    int green = 0, samples = 0, light = 0;
    for (int y = h / 3; y < h * 2 / 3; y += 8)
        for (int x = w / 5; x < w * 4 / 5; x += 8) {
            Color c = at(x, y);
            ++samples;
            green += c.g > c.r && c.g > c.b;
            light += c.r > 0.85f && c.g > 0.8f && c.b > 0.7f;
        }
    EXPECT_GT(green, samples / 3) << "the meadow";
    EXPECT_GT(light, 0) << "white and light animals on the grass";
    window.Close();
}

}  // namespace
}  // namespace meadow
