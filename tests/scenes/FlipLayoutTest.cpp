// The bottle flip's level-complete card: the reward's amount stands beside its
// coin and the double button's title beside its video mark, in the longest
// language and with a long amount, on a tall and a short screen; its buttons
// stand on the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <unistd.h>

#include "FlipJump/FlipGameData.h"
#include "FlipJump/FlipScreens.h"
#include "core/ApplicationLanguage.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/FlipScene.h"
#include "support/LabelFit.h"

namespace meadow {
namespace {

GameObject* Child(GameObject* parent, const std::string& name) {
    for (Transform* c : parent->transform()->children())
        if (c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}

// Each test plays on a fresh save of its own, at a frozen clock.
class FlipLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() /
              ("meadow-fliplayout-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        DataFolder::SetOverride(dir.string());
        PlayerPrefs::Open(dir.string());
        PlayerData::ResetToDefaults();
        Clock::Freeze(1767268800000);
        FlipGameData::DropInstance();
    }
    void TearDown() override {
        Screen::SetSize(0, 0);
        PlayerPrefs::Close();
        DataFolder::SetOverride("");
        Clock::Unfreeze();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

bool Apart(Rect a, Rect b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

TEST_F(FlipLayoutTest, TheRewardAndTheDoubleButtonKeepClearOfTheirIcons) {
    std::string error;
    ASSERT_TRUE(Unit::LoadGame());
    ASSERT_TRUE(GameTables::Load(error)) << error;
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{720, 1560}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        Engine engine;
        Random::InitState(1);
        engine.RegisterScene("FlipJump", BuildFlipScene);
        engine.LoadScene("FlipJump");
        engine.RunFrames(2);
        FlipUI* ui = FlipUI::Instance();
        ASSERT_TRUE(ui && ui->levelComplete);
        ui->levelComplete->SetActive(true);
        auto* lc = ui->levelComplete->GetComponent<LevelComplete>();
        ASSERT_NE(lc, nullptr);
        GameObject* card = Child(ui->levelComplete, "Card");
        ASSERT_NE(card, nullptr);
        GameObject* coin = Child(card, "Coin");
        GameObject* video = Child(card, "VideoIcon");
        ASSERT_TRUE(coin && video && lc->t_Coins && lc->t_btnTitle);
        lc->t_Coins->SetText("999.999AA");
        lc->t_btnTitle->SetText("Удвоить награду");
        engine.RunFrames(1);
        Rect coinBox = coin->GetComponent<RectTransform>()->canvasBounds();
        Rect amount = lc->t_Coins->gameObject()->GetComponent<RectTransform>()->canvasBounds();
        Rect cardBox = card->GetComponent<RectTransform>()->canvasBounds();
        EXPECT_TRUE(Apart(coinBox, amount)) << "the amount's box starts at x " << amount.x << ", the coin ends at "
                                            << coinBox.x + coinBox.width;
        EXPECT_LE(amount.x + amount.width, cardBox.x + cardBox.width);
        // Every button stands on the card.
        for (const char* name : {"Double", "Back"}) {
            GameObject* b = Child(card, name);
            ASSERT_NE(b, nullptr) << name;
            Rect r = b->GetComponent<RectTransform>()->canvasBounds();
            EXPECT_TRUE(r.y >= cardBox.y && r.y + r.height <= cardBox.y + cardBox.height)
                << name << " at y " << r.y << ".." << r.y + r.height << ", the card " << cardBox.y << ".."
                << cardBox.y + cardBox.height;
        }
        Rect mark = video->GetComponent<RectTransform>()->canvasBounds();
        Rect title = lc->t_btnTitle->gameObject()->GetComponent<RectTransform>()->canvasBounds();
        EXPECT_TRUE(Apart(mark, title)) << "the title's box starts at x " << title.x << ", the video mark ends at "
                                        << mark.x + mark.width;
    }
}

// Relative luminance of a colour's channels (0..1, sRGB).
double Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The rooms are pale (cream walls, white rugs): the hint over them stands on a
// backing that keeps its text readable even over white.
TEST_F(FlipLayoutTest, TheHintInPlayIsReadableOverTheBrightestRoom) {
    std::string error;
    ASSERT_TRUE(Unit::LoadGame());
    ASSERT_TRUE(GameTables::Load(error)) << error;
    Screen::SetSize(720, 1280);
    {
        Engine engine;
        Random::InitState(1);
        engine.RegisterScene("FlipJump", BuildFlipScene);
        engine.LoadScene("FlipJump");
        engine.RunFrames(2);
        FlipUI* ui = FlipUI::Instance();
        ASSERT_TRUE(ui && ui->inGame);
        ui->inGame->SetActive(true);
        engine.RunFrames(1);
        auto* hud = ui->inGame->GetComponent<InGame>();
        ASSERT_TRUE(hud && hud->t_hint);
        ASSERT_FALSE(hud->t_hint->text().empty());
        Rect text = hud->t_hint->rectTransform()->canvasBounds();
        // The nearest image behind the text that covers it.
        const Image* back = nullptr;
        for (Transform* t = hud->t_hint->transform()->parent(); t && !back; t = t->parent())
            if (auto* img = t->gameObject()->GetComponent<Image>()) {
                Rect r = img->rectTransform()->canvasBounds();
                if (img->color.a > 0 && r.x <= text.x + 1 && r.y <= text.y + 1 &&
                    r.x + r.width >= text.x + text.width - 1 && r.y + r.height >= text.y + text.height - 1)
                    back = img;
            }
        ASSERT_NE(back, nullptr) << "the hint has no backing of its own";
        // The backing composed over white, against the text's colour.
        const Color b = back->color;
        const Color over{b.r * b.a + (1 - b.a), b.g * b.a + (1 - b.a), b.b * b.a + (1 - b.a), 1};
        const double lt = Luminance(hud->t_hint->color), lb = Luminance(over);
        const double contrast = (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
        EXPECT_GE(contrast, 4.5);
    }
}

// Every label of the bottle flip's screens in all seven languages stays inside
// its box and on the screen, on a tall and a landscape window, with a long
// reward: the menu, the hints and counters in play, the complete, fail and
// revive screens.
TEST_F(FlipLayoutTest, EveryLabelFitsInEveryLanguage) {
    PlayerData::LastLevelUnlocked = 24;
    PlayerData::Save<int>(std::string(Global::Key_flipCurrentLevel), 9998);
    std::string error;
    ASSERT_TRUE(Unit::LoadGame());
    ASSERT_TRUE(GameTables::Load(error)) << error;
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
        Screen::SetSize(w, h);
        Engine engine;
        // The texts' keeper of the start scene, which every scene reads.
        GameObject::Create("Language")->AddComponent<ApplicationLanguage>()->_IsPersistent = true;
        engine.RegisterScene("FlipJump", BuildFlipScene);
        engine.RunFrames(1);
        const std::vector<std::string> languages = ApplicationLanguage::GetSupportLanguage();
        ASSERT_EQ(languages.size(), 7u);
        for (const std::string& language : languages) {
            ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language)) << language;
            FlipGameData::DropInstance();
            Random::InitState(1);
            engine.LoadScene("FlipJump");
            engine.RunFrames(2);
            FlipUI* ui = FlipUI::Instance();
            ASSERT_TRUE(ui && ui->inGame && ui->levelComplete && ui->levelFail);
            for (GameObject* screen : {ui->inGame, ui->levelComplete, ui->levelFail}) screen->SetActive(true);
            if (FlipRelifeDialog* revive = FlipRelifeDialog::Instance()) revive->EnableHud();
            engine.RunFrames(1);
            for (GameObject* root : engine.activeScene()->RootObjects()) {
                if (!root->GetComponent<Canvas>()) continue;
                for (const std::string& misfit : test::LabelMisfits(root, [&] { engine.RunFrames(1); }))
                    ADD_FAILURE() << w << "x" << h << " " << language << ": " << misfit;
            }
        }
        ApplicationLanguage::ChangeLanguage("en");
    }
}

}  // namespace
}  // namespace meadow
