// The retention panels drawn under the offscreen backend, for looking at them:
//   MEADOW_RETENTION_SHOT=<file.png>  where the frame goes
//   MEADOW_RETENTION_PANEL=<name>     wheel, spin (mid-turn), reward, bonus, balloon, ...
//   MEADOW_RETENTION_SIZE=<W>x<H>     window size (default 720x1280)
//   MEADOW_RETENTION_LANG=<code>      language (default en)
// Without MEADOW_RETENTION_SHOT the test only checks that a frame is drawn.
#include <cstdlib>
#include <string>

#include "core/ApplicationLanguage.h"
#include "mergeview/MergeViewFixture.h"
#include "panels/BonusManager.h"
#include "panels/WheelLuckyManager.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "support/ShotSupport.h"
#include "retention/RetentionSupport.h"

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

using RetentionShotTest = MergeViewFixture;

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

TEST_F(RetentionShotTest, PanelsAreDrawn) {
    std::string panel = Env("MEADOW_RETENTION_PANEL", "wheel");
    std::string size = Env("MEADOW_RETENTION_SIZE", "720x1280");
    int w = 720, h = 1280;
    std::sscanf(size.c_str(), "%dx%d", &w, &h);
    Window window;
    ASSERT_TRUE(window.Open(test::ShotWindow(w, h)));
    if (!window.hasGL()) GTEST_SKIP() << "no GL context on this machine";
    PlayerData::animalData.l_animalData = {1, 2, 2, 3, 4, 5};
    PlayerData::LastLevelUnlocked = 5;
    PlayerData::Level = 3;
    RetentionSupport::PrepareSave(panel);
    std::shared_ptr<Texture> frame;
    {
        RenderSystem renderer(&window);
        engine->isHeadless = false;
        engine->AddSystem(&renderer);
        engine->GetSystem<UISystem>();
        PlayerData::DefaultLanguage = Env("MEADOW_RETENTION_LANG", "en");
        LoadScene();
        float until = RetentionSupport::Open(panel, [&](float s) {
            float end = Time::time() + s;
            while (Time::time() < end) engine->Frame(1.0f / 60.0f);
        });
        (void)until;
        engine->Frame(1.0f / 60.0f);
        frame = window.Capture();
        engine->RemoveSystem(&renderer);
    }
    ASSERT_TRUE(frame);
    if (const char* path = std::getenv("MEADOW_RETENTION_SHOT"); path && *path) {
        frame->SavePNG(path);
    }
    window.Close();
}

}  // namespace
}  // namespace meadow
