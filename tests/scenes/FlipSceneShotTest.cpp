// A room chain of the bottle flip drawn under the offscreen backend, the
// bottle in the air over the first room, matches its stored reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipScreens.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UISystem.h"
#include "scenes/FlipScene.h"

namespace meadow {
namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FlipSceneShotTest, ARoomChainWithTheBottleInFlightMatchesTheReference) {
    Log::SetQuiet(true);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("meadow-flipshot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    DataFolder::SetOverride(dir.string());
    PlayerPrefs::Open(dir.string());
    PlayerData::ResetToDefaults();
    PlayerData::LastLevelUnlocked = 12;
    PlayerData::Save<int>("currentlevel", 14);  // a random level of several rooms
    Clock::Freeze(1767268800000);
    FlipGameData::DropInstance();
    std::string error;
    ASSERT_TRUE(Unit::LoadGame());
    ASSERT_TRUE(GameTables::Load(error)) << error;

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
        engine.RegisterScene("FlipJump", BuildFlipScene);
        engine.LoadScene("FlipJump");
        engine.RunFrames(30);
        FlipUI* ui = FlipUI::Instance();
        ASSERT_TRUE(ui);
        ui->menu->GetComponent<Menu>()->MenuButtonClicked();
        engine.RunFrames(2);
        BottleControl::Instance()->Kick();
        for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60.0f);
        frame = window.Capture();
        engine.RemoveSystem(&renderer);
    }
    ASSERT_TRUE(frame);
    const std::string reference = std::string(MEADOW_SOURCE_DIR) + "/tests/scenes/flip_reference.png";
    if (const char* update = std::getenv("MEADOW_UPDATE_REFERENCES"); update && *update == '1') {
        std::vector<uint8_t> png = frame->EncodePNG();
        std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
        GTEST_SKIP() << "reference written";
    }
    Texture want;
    ASSERT_TRUE(want.LoadImage(Bytes(reference))) << reference;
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
    EXPECT_LT(sum / double(a.size()), 2.0) << "mean channel difference";
    EXPECT_LT(double(far) / double(a.size()), 0.01) << "share of channels far off";
    window.Close();
    PlayerPrefs::Close();
    DataFolder::SetOverride("");
    Clock::Unfreeze();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace meadow
