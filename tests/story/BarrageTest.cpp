// The comment line: its timing (the first pass, the steady crossing, the
// pause between passes), its lines per scene, a language change during a
// pass, and its place in both scenes.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/GameTables.h"
#include "core/Unit.h"
#include "jump/JumpTestSupport.h"
#include "jump/UIBarrageManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/MergeScene.h"
#include "support/FreshSave.h"

namespace meadow {
namespace {

// Overwrites the five static texts the comment line draws from. The prefix lets a test tell new
// texts from old ones, and the empty prefix sets the plain test lines.
void SetLines(const std::string& prefix) {
    ApplicationLanguage::Text_BarrageContent_Stage_1 = prefix + "stage one";
    ApplicationLanguage::Text_BarrageContent_Stage_2 = prefix + "stage two";
    ApplicationLanguage::Text_BarrageContent_Stage_3 = prefix + "stage three";
    ApplicationLanguage::Text_BarrageContent_Main_1 = prefix + "main one";
    ApplicationLanguage::Text_BarrageContent_Main_2 = prefix + "main two";
}

class BarrageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws the same on every run.
        Random::InitState(99);
        SetLines("");
        engine = std::make_unique<Engine>();
        // The builder reads isMainScene when the scene is built, not when it is registered, so
        // Load has to set the flag first.
        engine->RegisterScene("Bare", [this](Scene&) {
            GameObject::Create("Hub")->AddComponent<ActionEventDispatcher>();
            Canvas* canvas = UIFactory::CreateCanvas("Barrage");
            barrage = UIBarrageManager::Build(canvas->gameObject(), isMainScene, 4, 300);
        });
    }
    void TearDown() override {
        engine.reset();
        SetLines("");
    }
    void Load(bool main) {
        // Must come before LoadScene, whose builder passes it on. The frame of zero length after
        // it runs the new scene once without moving the clock.
        isMainScene = main;
        engine->LoadScene("Bare");
        engine->Frame(0.0f);
    }
    void Run(float seconds, float frame = 1.0f / 60.0f) {
        // Steps whole frames up to the target time. The 1e-6 slack in the loop keeps rounding from
        // adding a frame: 0.1 seconds at 60 frames a second is 6 frames, not 7.
        double end = Time::timeAsDouble() + seconds;
        while (Time::timeAsDouble() + 1e-6 < end) engine->Frame(frame);
    }
    bool Moving() const { return barrage->_RectTransformContent->gameObject()->activeSelf(); }
    float X() const { return barrage->_RectTransformContent->anchoredPosition().x; }
    float Width() const { return barrage->_RectTransformContent->sizeDelta().x; }

    FreshSave save;
    std::unique_ptr<Engine> engine;
    UIBarrageManager* barrage = nullptr;
    bool isMainScene = false;
};

TEST(BarragePaceTest, APassLastsWholeSecondsOfAWideScreenCrossing) {
    // Widths are scaled to a canvas 1536 wide before dividing by 200. On a canvas 720 wide, 187.5
    // becomes 400, and (1536 + 400) / 200 = 9.68 gives 9; 720 becomes 1536, and 3072 / 200 = 15.36
    // gives 15.
    const struct {
        float width, canvas;
        int seconds;
    } cases[] = {
        {400, 1536, 9},    // (1536 + 400) / 200
        {187.5f, 720, 9},  // the same line on a canvas 720 wide
        {0, 720, 7},       // an empty line still crosses the screen
        {720, 720, 15},    // a line as wide as the screen
        {199, 1536, 8},    // whole seconds, rounded down
    };
    for (const auto& k : cases)
        EXPECT_EQ(UIBarrageManager::PassSeconds(k.width, k.canvas), k.seconds) << k.width << " on " << k.canvas;
}

TEST_F(BarrageTest, PassesComeAfterThreeSecondsCrossSteadilyAndPauseInBetween) {
    Load(false);
    Run(2.9f);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(barrage->passes(), 0);
    // Brings the clock to 3.05, just past the three seconds before the first pass.
    Run(0.15f);
    ASSERT_TRUE(Moving());
    EXPECT_EQ(barrage->passes(), 1);
    EXPECT_GT(X(), 720) << "off screen until measured";
    Run(0.1f);  // measured and placed at the right edge, then moving left
    float width = Width();
    EXPECT_GT(width, 100);
    EXPECT_EQ(barrage->_TextContent->text(), barrage->CurrentLine());
    int seconds = UIBarrageManager::PassSeconds(width, 720);
    // The pass begins at 3.0, but the crossing starts about a tenth of a second later, once the
    // line has been measured.
    float startedAt = 3.1f;
    EXPECT_NEAR(X(), 720 - (720 + width) * (Time::time() - startedAt) / float(seconds), 6);

    // Half way: a steady pace.
    Run(float(seconds) * 0.5f - 0.15f);
    EXPECT_NEAR(X(), 720 - (720 + width) * (Time::time() - startedAt) / float(seconds), 6);
    // The clock stands at 3.0 + seconds / 2, a tenth of a second short of the middle, hence the
    // wider tolerance.
    EXPECT_NEAR(X(), 720 - (720 + width) * 0.5f, 20);
    // Stops 0.2 seconds before the crossing ends, so the line must still be showing; the next run
    // reaches the end.
    Run(float(seconds) * 0.5f - 0.1f);
    EXPECT_TRUE(Moving());
    EXPECT_GT(X(), -width);
    Run(0.2f);
    EXPECT_FALSE(Moving()) << "hidden once it has left the screen";
    EXPECT_EQ(barrage->CurrentLine(), "");

    // The pause of the scene, then the next pass.
    Run(3.8f);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(barrage->passes(), 1);
    // The two runs add up to 4.1 seconds, just over the pause of 4 given to Build.
    Run(0.3f);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(barrage->passes(), 2);
}

TEST_F(BarrageTest, EachSceneDrawsOnlyItsOwnLinesAndAllOfThem) {
    for (bool main : {true, false}) {
        Load(main);
        // Without a pause the passes follow closely, which keeps the simulated time short.
        barrage->_TimeInterval = 0;
        std::set<std::string> seen;
        // Ends after 14 passes, or after 400 half-second steps if passes fail to come, so a stuck
        // line fails the comparison instead of hanging.
        for (int i = 0; i < 400 && barrage->passes() < 14; ++i) {
            Run(0.5f, 0.05f);
            // The line is empty between passes, and an empty entry would spoil the comparison of
            // the sets.
            if (!barrage->CurrentLine().empty()) seen.insert(barrage->CurrentLine());
        }
        std::set<std::string> lines = main ? std::set<std::string>{"main one", "main two"}
                                           : std::set<std::string>{"stage one", "stage two", "stage three"};
        EXPECT_EQ(seen, lines) << (main ? "main scene" : "stage scene");
    }
}

TEST_F(BarrageTest, ALanguageChangeShowsOnTheNextPassNotTheMovingLine) {
    Load(true);
    Run(3.5f);
    ASSERT_TRUE(Moving());
    std::string moving = barrage->CurrentLine();
    // The texts change before the event is posted, so whoever handles it finds the new ones.
    SetLines("de: ");
    ActionManagerExtension::PostActionEvent(barrage, ActionEnums::ActionID::RefreshLanguage);
    Run(1.0f);
    EXPECT_EQ(barrage->CurrentLine(), moving);
    EXPECT_EQ(barrage->_TextContent->text(), moving);
    ASSERT_TRUE(barrage->_TimeInterval == 4);
    int passes = barrage->passes();
    // Waits up to 30 simulated seconds for the pass counter to move, enough for the rest of this
    // crossing and the pause.
    for (int i = 0; i < 300 && barrage->passes() == passes; ++i) Run(0.1f, 0.05f);
    // Either main line may be drawn, so just the part they share is compared.
    EXPECT_EQ(barrage->CurrentLine().rfind("de: main", 0), 0u) << barrage->CurrentLine();
}

// Gives the first match in the active scene, or null. The result belongs to that scene, so it has
// to be looked up again after another scene is loaded.
UIBarrageManager* FindBarrage(Engine& engine) {
    for (const auto& object : engine.activeScene()->objects())
        if (auto* b = object->GetComponent<UIBarrageManager>()) return b;
    return nullptr;
}

class BarrageScenesTest : public JumpTest {};

TEST_F(BarrageScenesTest, TheMeadowAndTheChallengeEachHaveTheirLine) {
    PlayerData::DefaultLanguage = "en";
    Start();
    UIBarrageManager* stage = FindBarrage(*engine);
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->_IsMainScene);
    EXPECT_EQ(stage->_TimeInterval, UIBarrageManager::AuthoredInterval(false, -1));
    // Fatal on a wrong size, because the next lines index into the array.
    ASSERT_EQ(stage->ArrBarrageContent.size(), 3u);
    EXPECT_EQ(stage->ArrBarrageContent[0], ApplicationLanguage::Text_BarrageContent_Stage_1);
    EXPECT_FALSE(stage->ArrBarrageContent[0].empty());

    engine->RegisterScene("Scene-Dev", BuildMergeScene);
    engine->LoadScene("Scene-Dev");
    Run(0.5f);
    UIBarrageManager* main = FindBarrage(*engine);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->_IsMainScene);
    EXPECT_EQ(main->_TimeInterval, UIBarrageManager::AuthoredInterval(true, -1));
    ASSERT_EQ(main->ArrBarrageContent.size(), 2u);
    EXPECT_EQ(main->ArrBarrageContent[1], ApplicationLanguage::Text_BarrageContent_Main_2);
    // With the half second above this makes 3.5 seconds, past the three-second wait, so the first
    // pass must be on its way.
    Run(3.0f);
    EXPECT_TRUE(main->_RectTransformContent->gameObject()->activeSelf());
    EXPECT_EQ(main->_TextContent->text(), main->CurrentLine());
}

}  // namespace
}  // namespace meadow
