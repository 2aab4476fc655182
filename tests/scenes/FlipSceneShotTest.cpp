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
#include "support/ShotSupport.h"

namespace meadow {
namespace {

// The save, clock and random seed are fixed before the scene loads, then a set number of frames
// leads from the menu to a kick, so the bottle hangs at the same point each run. The captured
// frame outlives the engine and is compared after the scope closes.
TEST(FlipSceneShotTest, ARoomChainWithTheBottleInFlightMatchesTheReference) {
    Log::SetQuiet(true);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("meadow-flipshot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The folder carries the process id, so parallel runs do not share a save.
    DataFolder::SetOverride(dir.string());
    PlayerPrefs::Open(dir.string());
    PlayerData::ResetToDefaults();
    PlayerData::LastLevelUnlocked = 12;
    PlayerData::Save<int>("currentlevel", 14);  // a random level of several rooms
    Clock::Freeze(1767268800000);
    // The instance is static and may hold another test's progress; it is dropped once the new save
    // is in place.
    FlipGameData::DropInstance();
    std::string error;
    ASSERT_TRUE(Unit::LoadGame());
    ASSERT_TRUE(GameTables::Load(error)) << error;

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
        // Seeded before the load, since the level is a random one and its rooms must come out
        // alike.
        Random::InitState(1);
        engine.RegisterScene("FlipJump", BuildFlipScene);
        engine.LoadScene("FlipJump");
        engine.RunFrames(30);
        FlipUI* ui = FlipUI::Instance();
        ASSERT_TRUE(ui);
        ui->menu->GetComponent<Menu>()->MenuButtonClicked();
        engine.RunFrames(2);
        BottleControl::Instance()->Kick();
        // Twenty steps of 1/60 s put the capture a third of a second after the kick; another count
        // or step moves the bottle off the reference.
        for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60.0f);
        frame = window.Capture();
        // The renderer is declared after the engine and so destroyed first; the engine must let go
        // of it before that.
        engine.RemoveSystem(&renderer);
    }
    ASSERT_TRUE(frame);
    EXPECT_TRUE(test::MatchesReference(*frame, "tests/scenes/flip_reference.png"));
    window.Close();
    PlayerPrefs::Close();
    DataFolder::SetOverride("");
    Clock::Unfreeze();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace meadow
