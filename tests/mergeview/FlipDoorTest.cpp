// The way into the bottle flip and back: the door's lock rule, the departure,
// a won level's reward stored at once, and its payout when the meadow starts.
#include <cmath>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FinishTrigger.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipJump/WorldControl.h"
#include "MergeViewFixture.h"
#include "core/ApplicationLanguage.h"
#include "core/MessageManager.h"
#include "merge/UIGameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/FlipScene.h"

namespace meadow {
namespace {

// Two tests drive the flip scene through the engine and compare what it leaves in the save. The
// first is refused at the door, crosses it, wins by calling the finish trigger by hand and returns
// for the payout; the second loads the flip scene directly with an unpaid reward stored. The
// scenes hand results over through PlayerData keys. An amount is kept as a number plus a unit,
// worth number × 1000^unit, so the checks compare that product.
class FlipDoorTest : public MergeViewFixture {
protected:
    std::string Active() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    // Steps single frames and stops as soon as the name matches. After seconds × 60 frames, 600 by
    // default, it gives up without failing, so the caller has to check the scene itself.
    void UntilScene(const std::string& name, float seconds = 10) {
        for (int i = 0; i < int(seconds * 60) && Active() != name; ++i) engine->RunFrames(1);
    }
};

TEST_F(FlipDoorTest, TheDoorOpensFromLevelEightAndAWonLevelPaysInTheMeadow) {
    engine->RegisterScene("FlipJump", BuildFlipScene);
    PlayerData::LastLevelUnlocked = 7;
    LoadScene();
    UIGameManager* hud = UIGameManager::Instance();
    ASSERT_TRUE(hud);
    hud->OpenFlipJump();
    // A second of frames gives a wrongly started departure time to show before the scene name is
    // checked.
    Seconds(1);
    EXPECT_EQ(Active(), "Scene-Dev");
    EXPECT_EQ(MessageManager::Instance()->currentText(), ApplicationLanguage::Text_des_notEnoughLevel);

    PlayerData::LastLevelUnlocked = 8;
    // Cleared first, so that the 1 read after the crossing must have been written by the
    // departure.
    PlayerData::Save<int>("Quit", 0);
    hud->OpenFlipJump();
    UntilScene("FlipJump");
    ASSERT_EQ(Active(), "FlipJump");
    EXPECT_EQ(PlayerData::Read<int>("Quit", 0), 1);
    EXPECT_EQ(PlayerData::Read<int>("JumpMode", 0), 1);
    engine->RunFrames(3);

    // The bottle reaches the finish: level 1 is won, 8² × 1 × 10000 coins wait for the meadow.
    BottleControl* bottle = BottleControl::Instance();
    ASSERT_TRUE(bottle);
    FinishTrigger* finish = nullptr;
    for (auto& go : engine->activeScene()->objects())
        if (go && go->GetComponent<FinishTrigger>()) finish = go->GetComponent<FinishTrigger>();
    ASSERT_TRUE(finish);
    // Called directly with the bottle's collider, so the win does not depend on a simulated jump.
    finish->OnTriggerEnter(bottle->box);
    engine->RunFrames(2);
    EXPECT_TRUE(GamePlayControl::Instance()->IsWon());
    FlipUI* ui = FlipUI::Instance();
    ASSERT_TRUE(ui && ui->levelComplete->activeSelf());
    EXPECT_EQ(PlayerData::Read<int>("currentlevel", 0), 1);
    float stored = PlayerData::Read<float>("Key_flipRewardCoins", 0);
    int unit = PlayerData::Read<int>("Key_flipRewardCoinsUnit", 0);
    // The split is left open: 640 with unit 1 and 640000 with unit 0 both pass.
    EXPECT_NEAR(double(stored) * std::pow(1000.0, unit), 640000.0, 1.0);
    // Landing on the floor after the win changes nothing.
    GamePlayControl::Instance()->OnFloorLanding();
    EXPECT_FALSE(ui->levelFail->activeSelf());

    double before = PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit);
    ui->levelComplete->GetComponent<LevelComplete>()->loadNextScene();
    UntilScene("Scene-Dev");
    ASSERT_EQ(Active(), "Scene-Dev");
    Seconds(1);
    EXPECT_NEAR(PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit) - before, 640000.0, 1.0);
    // The default of -1 tells a missing key from a paid one: the key must exist and hold zero.
    EXPECT_EQ(PlayerData::Read<float>("Key_flipRewardCoins", -1), 0.0f);
}

TEST_F(FlipDoorTest, TheRewardHasNoWrapAroundAndKeepsAnEarlierUnpaidOne) {
    // 44² × 200 × 10000 = 3,872,000,000, which is above the 2,147,483,647 a signed 32-bit integer
    // can hold.
    EXPECT_DOUBLE_EQ(LevelComplete::Reward(44, 200), 3872000000.0);
    PlayerData::LastLevelUnlocked = 10;
    // A stored 4 makes this win the fifth level, hence the factor 5 in the sum below.
    PlayerData::Save<int>("currentlevel", 4);
    PlayerData::Save<float>("Key_flipRewardCoins", 5.0f);
    PlayerData::Save<int>("Key_flipRewardCoinsUnit", 1);
    engine->RegisterScene("FlipJump", BuildFlipScene);
    engine->LoadScene("FlipJump");
    engine->RunFrames(2);
    FlipUI* ui = FlipUI::Instance();
    ASSERT_TRUE(ui);
    // Showing the panel is enough to store the reward and advance the level; no win is played
    // here.
    ui->levelComplete->SetActive(true);
    // 10² × 5 × 10000 = 5,000,000 on top of the 5,000 still waiting.
    float stored = PlayerData::Read<float>("Key_flipRewardCoins", 0);
    int unit = PlayerData::Read<int>("Key_flipRewardCoinsUnit", 0);
    EXPECT_NEAR(double(stored) * std::pow(1000.0, unit), 5005000.0, 5.0);
    EXPECT_EQ(PlayerData::Read<int>("currentlevel", 0), 5);
    EXPECT_EQ(WorldControl::Instance()->currentLevel, 5);
}

}  // namespace
}  // namespace meadow
