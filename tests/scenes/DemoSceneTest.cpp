// The demo scene drawn at a fixed game time under the offscreen backend
// matches its stored reference picture.
#include <gtest/gtest.h>


#include "platform/audio/SynthBank.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "scenes/DemoScene.h"
#include "support/ShotSupport.h"

// Mesa's GL driver keeps allocations until exit.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

TEST(DemoSceneTest, FrameAtThreeSecondsMatchesTheReference) {
    Log::SetQuiet(true);
    Window window;
    ASSERT_TRUE(window.Open(test::ShotWindow(360, 640)));
    if (!window.hasGL()) GTEST_SKIP() << "no GL context on this machine";
    std::shared_ptr<Texture> frame;
    {
        Engine engine;
        engine.isHeadless = false;
        RenderSystem renderer(&window);
        engine.AddSystem(&renderer);
        engine.GetSystem<UISystem>();
        Random::InitState(1);
        engine.RegisterScene("Demo", DemoScene::Build);
        engine.LoadScene("Demo");
        while (Time::time() < 3.0f) engine.Frame(1.0f / 60.0f);
        frame = window.Capture();
        engine.RemoveSystem(&renderer);
    }
    ASSERT_TRUE(frame);
    EXPECT_TRUE(test::MatchesReference(*frame, "tests/scenes/demo_reference.png"));
    window.Close();
}

}  // namespace
}  // namespace meadow
