// The economy panels drawn in the real merge scene under the offscreen
// backend. With MEADOW_PANELS_SHOT=<folder> every panel is written out as
// <folder>/<panel>-<language>-<width>x<height>.png for looking at;
// MEADOW_PANELS_SIZE=WxH and MEADOW_PANELS_LANGUAGE=<code> pick the window and
// the language (720x1280, en).
#include <cstdlib>
#include <string>

#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/PlayerData.h"
#include "mergeview/MergeViewFixture.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/UIGameManager.h"
#include "panels/ShopManager.h"
#include "panels/SuperMergeManager.h"
#include "panels/UIShopManager.h"
#include "panels/UnlockManager.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"
#include "support/ShotSupport.h"

// LeakSanitizer looks this function up by its exact C name at startup, so neither the name nor the
// linkage may change. It turns leak detection off for the whole test program.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace meadow {
namespace {

using PanelShotTest = MergeViewFixture;

TEST_F(PanelShotTest, EveryPanelIsDrawnOverTheMeadow) {
    // Null when unset. The panels are then still opened, drawn and captured, but no picture is
    // written.
    const char* folder = std::getenv("MEADOW_PANELS_SHOT");
    std::string size = std::getenv("MEADOW_PANELS_SIZE") ? std::getenv("MEADOW_PANELS_SIZE") : "720x1280";
    std::string language = std::getenv("MEADOW_PANELS_LANGUAGE") ? std::getenv("MEADOW_PANELS_LANGUAGE") : "en";
    int width = std::atoi(size.c_str());
    // For "720x1280" atoi stops at the x and gives 720, and the text after the x gives 1280.
    // Without an x, find returns npos, adding 1 wraps to 0, and the whole text is read again, so
    // "800" means 800 by 800.
    int height = std::atoi(size.substr(size.find('x') + 1).c_str());
    Window window;
    // Without a folder the window is 360x640, whatever size was asked for.
    ASSERT_TRUE(window.Open(test::ShotWindow(folder ? width : 360, folder ? height : 640)));
    if (!window.hasGL()) GTEST_SKIP() << "no GL context on this machine";
    // The player's state is filled in before LoadScene, so the scene starts with animals, balances
    // and ability levels to show. Coins of 4.2 with unit 2 are 4.2 million.
    PlayerData::animalData.l_animalData = {3, 5, 5, 7, 8, 9};
    PlayerData::LastLevelUnlocked = 9;
    PlayerData::Level = 8;
    PlayerData::Coins = 4.2;
    PlayerData::CoinUnit = 2;
    PlayerData::Coca = 12;
    PlayerData::Diamonds = 40;
    PlayerData::Save<int>("increase_earn_coins", 2);
    PlayerData::Save<int>("discount_buy", 1);
    PlayerData::DefaultLanguage = language;
    PlayerData::Save<std::string>("PlayerLanguage", language);

    RenderSystem renderer(&window);
    engine->isHeadless = false;
    // The engine is handed a pointer to a local object, so the renderer is taken out again at the
    // end, before it goes out of scope and before the window closes.
    engine->AddSystem(&renderer);
    engine->GetSystem<UISystem>();
    LoadScene();
    ApplicationLanguage::ChangeLanguage(language);
    Seconds(1.0f);
    UIGameManager* hud = UIGameManager::Instance();
    ASSERT_NE(hud, nullptr);

    struct Shot {
        const char* name;
        std::function<void()> open;
    };
    // Each entry opens its panel only when its turn comes, since the loop closes one before the
    // next. The abilities entry therefore opens the shop again before changing the tab.
    std::vector<Shot> shots = {
        {"shop", [&] { hud->OpenShop(); }},
        {"shop-abilities", [&] {
             hud->OpenShop();
             ShopManager::Instance()->_UiShopManager->EnableTabOther();
         }},
        {"exchange", [&] { hud->OpenTradeCoca(); }},
        {"settings", [&] { hud->OpenSettings(); }},
        {"unlock", [&] { MergeHooks::unlockItemLevel(10); }},
        {"supermerge", [&] { MergeHooks::openSuperMerge(7); }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        shot.open();
        // Time runs on after opening, so the picture shows the panel at 0.6 s and not its first
        // frame.
        Seconds(0.6f);
        std::shared_ptr<Texture> frame = window.Capture();
        ASSERT_TRUE(frame);
        if (folder) {
            std::string path = std::string(folder) + "/" + shot.name + "-" + language + "-" + size + ".png";
            frame->SavePNG(path);
        }
        if (ApplicationManager* app = ApplicationManager::Instance())
            if (IDialog* open = app->CurrentDialog()) open->DisableHud();
        // The super-merge offer is also closed through its own instance, apart from the dialog
        // slot, so that it cannot cover the next shot.
        if (SuperMergeManager* offer = SuperMergeManager::Instance()) offer->DisableHud();
        Seconds(0.1f);
    }
    engine->RemoveSystem(&renderer);
    window.Close();
}

}  // namespace
}  // namespace meadow
