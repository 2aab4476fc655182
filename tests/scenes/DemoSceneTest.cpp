// The demo scene drawn at a fixed game time under the offscreen backend
// matches its stored reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// Mesa's GL driver keeps allocations until exit.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoSceneTest, FrameAtThreeSecondsMatchesTheReference) {
    Log::SetQuiet(true);
    Window window;
    WindowOptions wo;
    wo.offscreen = true;
    wo.width = 360;
    wo.height = 640;
    wo.vsync = false;
    ASSERT_TRUE(window.Open(wo));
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
    const std::string reference = std::string(MEADOW_SOURCE_DIR) + "/tests/scenes/demo_reference.png";
    if (const char* update = std::getenv("MEADOW_UPDATE_REFERENCES"); update && *update == '1') {
        std::vector<uint8_t> png = frame->EncodePNG();
        std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
        GTEST_SKIP() << "reference written";
    }
    Texture want;
    ASSERT_TRUE(want.LoadImage(ReadBytes(reference))) << reference;
    ASSERT_EQ(want.width(), frame->width());
    ASSERT_EQ(want.height(), frame->height());
    const auto& a = want.data();
    const auto& b = frame->data();
    ASSERT_EQ(a.size(), b.size());
    double sum = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        far += d > 48;
    }
    double mean = sum / double(a.size());
    EXPECT_LT(mean, 2.0) << "mean channel difference";
    EXPECT_LT(double(far) / double(a.size()), 0.01) << "share of channels far off";
    window.Close();
}

}  // namespace
}  // namespace meadow
