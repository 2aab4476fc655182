// The bottle through real physics: kicks and the air kick, the scripted turn,
// landings upright, on the side and on the floor, the landing grace, and the
// one revive of a level.
#include <cmath>

#include "FlipJump/BottleControl.h"
#include "FlipJump/FlipRelifePosManager.h"
#include "FlipJump/FlipScreens.h"
#include "FlipJump/GamePlayControl.h"
#include "FlipTestSupport.h"
#include "core/ApplicationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/physics/Rigidbody.h"

namespace meadow {
namespace {

float Tilt(const BottleControl* b) {
    float a = b->NormBodyAngle();
    return std::min(a, 360.0f - a);
}

class BottleTest : public FlipTest {
protected:
    // A table under the bottle, and the floor below.
    BottleControl* Stage(float tableRight = 1.0f) {
        StartStage();
        MakeBox("Floor", -10, 40, -0.5f, 0);
        MakeBox("Table", -1, tableRight, 0.8f, 0.9f);
        BottleControl* b = MakeBottle({0, 0.9f, 0});
        Frame(5);
        return b;
    }
    // Runs until the bottle lands (or `steps` pass); true when it landed.
    bool UntilLanded(BottleControl* b, int steps = 150) {
        for (int i = 0; i < steps; ++i) {
            Frame();
            if (!b->IsInAir()) return true;
        }
        return false;
    }
};

TEST_F(BottleTest, TapsKickOnTheGroundAndOnceInTheAir) {
    BottleControl* b = Stage();
    Tap();
    ASSERT_TRUE(b->IsInAir());
    EXPECT_EQ(b->jumps, 1);
    EXPECT_NEAR(b->finishAngle, 360.0f, 0.01f);
    Frame(8);
    // The air kick: the second vector and one extra turn.
    Tap();
    EXPECT_EQ(b->jumps, 2);
    EXPECT_EQ(b->count, 1);
    EXPECT_GT(b->startAngle, 20.0f);
    EXPECT_NEAR(b->finishAngle, 360.0f - b->startAngle + 360.0f, 0.01f);
    EXPECT_NEAR(b->body->velocity().y, 11.138f, 0.01f);
    // A third tap and the space key in this flight do nothing.
    Frame(5);
    float vy = b->body->velocity().y;
    Tap();
    Input::InjectKeyDown(KeyCode::Space);
    Frame();
    Input::InjectKeyUp(KeyCode::Space);
    EXPECT_EQ(b->jumps, 2);
    EXPECT_LT(b->body->velocity().y, vy);
    // The space key kicks from the ground.
    ASSERT_TRUE(UntilLanded(b, 300));
    Frame(20);
    Input::InjectKeyDown(KeyCode::Space);
    Frame();
    Input::InjectKeyUp(KeyCode::Space);
    EXPECT_TRUE(b->IsInAir());
}

TEST_F(BottleTest, AKickFromATiltTurnsToTheNextUprightPosition) {
    BottleControl* b = Stage();
    b->body->SetRotation(Quaternion::Euler(0, 0, 60));  // 300 degrees of clockwise tilt
    b->transform()->SetRotation(Quaternion::Euler(0, 0, 60));
    b->Kick();
    EXPECT_NEAR(b->startAngle, 300.0f, 0.1f);
    EXPECT_NEAR(b->finishAngle, 420.0f, 0.1f);  // 60 is below 90: a full turn more
    // Kicked upright, the turn takes 1.6 times the time to the top and ends upright.
    b->body->SetRotation(Quaternion::Identity());
    b->transform()->SetRotation(Quaternion::Identity());
    Frame(5);
    b->Kick();
    EXPECT_NEAR(b->jumpHalfTime, 11.138f / 25.082f * 1.6f, 1e-4f);
    Frame(int(b->jumpHalfTime / 0.02f) + 2);
    EXPECT_LT(Tilt(b), 1.0f);
}

TEST_F(BottleTest, AThrowLandsUprightOnTheNextTable) {
    BottleControl* b = Stage();
    MakeBox("Table2", 1.6f, 3.6f, 0.8f, 0.9f);
    Tap();
    ASSERT_TRUE(UntilLanded(b));
    Frame(40);
    Vector3 p = b->transform()->position();
    EXPECT_GT(p.x, 1.8f);
    EXPECT_NEAR(p.y, 0.9f + 0.5f, 0.05f);
    EXPECT_LT(Tilt(b), 3.0f);
    EXPECT_GE(b->TotalLanded(), 1);
    EXPECT_NEAR(b->body->velocity().x, 0, 0.05f);
}

TEST_F(BottleTest, ALandingBeforeTheTurnEndsTopplesTheBottleOntoItsSide) {
    // A high shelf is met while the bottle is still turning.
    BottleControl* b = Stage();
    MakeBox("Shelf", 1.2f, 3.2f, 2.9f, 3.0f);
    Tap();
    ASSERT_TRUE(UntilLanded(b));
    Frame(100);
    EXPECT_GT(Tilt(b), 60.0f);
    EXPECT_FALSE(b->IsInAir());
    EXPECT_GT(b->transform()->position().y, 3.0f);  // still on the shelf, not on the floor
    // From its side the next kick still turns it upright.
    Tap();
    EXPECT_GT(b->finishAngle, 0);
    Frame(int(b->jumpHalfTime / 0.02f) + 2);
    EXPECT_LT(Tilt(b), 1.0f);
}

TEST_F(BottleTest, ContactsRightAfterAKickAndWallsAreNoLandings) {
    BottleControl* b = Stage();
    // A wall just right of the bottle: met at once, with a sideways normal.
    MakeBox("Wall", 0.45f, 0.8f, 0.9f, 4.0f);
    int landings = 0;
    b->OnLanded.Subscribe([&](bool) { ++landings; });
    Tap();
    Frame(15);
    EXPECT_TRUE(b->IsInAir());
    EXPECT_EQ(landings, 0);
    // It falls back onto the table, and that is a landing.
    ASSERT_TRUE(UntilLanded(b));
    EXPECT_EQ(landings, 1);
    EXPECT_LT(b->transform()->position().x, 0.45f);
}

class ReviveTest : public BottleTest {
protected:
    void SetUp() override {
        BottleTest::SetUp();
        b = Stage();
        GameObject* control = GameObject::Create("Control");
        play = control->AddComponent<GamePlayControl>();
        control->AddComponent<FlipRelifePosManager>();
        ui = control->AddComponent<FlipUI>();
        GameObject* fail = GameObject::Create("Fail");
        fail->SetActive(false);
        ui->levelFail = fail;
        GameObject* dialogObject = GameObject::Create("Revive");
        dialog = dialogObject->AddComponent<FlipRelifeDialog>();
        GameObject* panel = GameObject::Create("RevivePanel");
        panel->SetActive(false);
        dialog->_transHud = panel;
        Frame();
    }
    void DropToTheFloor() {
        Tap();
        for (int i = 0; i < 200 && play->IsPlaying(); ++i) Frame();
    }
    BottleControl* b = nullptr;
    GamePlayControl* play = nullptr;
    FlipUI* ui = nullptr;
    FlipRelifeDialog* dialog = nullptr;
};

TEST_F(ReviveTest, TheFirstFloorLandingOffersTheReviveAndTheSecondFails) {
    DropToTheFloor();
    ASSERT_EQ(play->attempt(), GamePlayControl::Attempt::Reviving);
    EXPECT_TRUE(dialog->isEnable);
    // Bounces on the floor change nothing while the offer runs.
    Frame(10);
    EXPECT_FALSE(ui->levelFail->activeSelf());
    // The video watched: back at the start, at rest, and the revive is spent.
    if (FlipRelifePosManager* relife = FlipRelifePosManager::Instance()) relife->RelifeAdsComplete();
    EXPECT_EQ(play->attempt(), GamePlayControl::Attempt::Playing);
    EXPECT_EQ(PlayerData::Read<int>("Key_flipRelifeCount", 1), 0);
    EXPECT_EQ(b->body->velocity(), Vector3::Zero());
    EXPECT_FALSE(b->IsInAir());
    dialog->DisableHud();
    Frame(30);
    DropToTheFloor();
    EXPECT_EQ(play->attempt(), GamePlayControl::Attempt::Failed);
    EXPECT_TRUE(ui->levelFail->activeSelf());
    EXPECT_FALSE(dialog->isEnable);
}

TEST_F(ReviveTest, TheOfferRunsOutAfterThreeSeconds) {
    DropToTheFloor();
    ASSERT_TRUE(dialog->isEnable);
    Frame(140);
    EXPECT_TRUE(dialog->isEnable);
    Frame(20);
    EXPECT_FALSE(dialog->isEnable);
    EXPECT_EQ(play->attempt(), GamePlayControl::Attempt::Failed);
    EXPECT_TRUE(ui->levelFail->activeSelf());
}

TEST_F(ReviveTest, NoReviveIsLeftWhenTheStoreSaysSo) {
    PlayerData::Save<int>("Key_flipRelifeCount", 0);
    DropToTheFloor();
    EXPECT_EQ(play->attempt(), GamePlayControl::Attempt::Failed);
    EXPECT_FALSE(dialog->isEnable);
}

}  // namespace
}  // namespace meadow
