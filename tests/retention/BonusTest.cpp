// The bonus object: its 120 s wait on the UTC clock (across a restart, with
// the clock set back), the tap on it through the real pointer, the video
// grant, the full-field refusal and closing without watching.
#include "core/MessageManager.h"
#include "merge/GameManager.h"
#include "merge/OfferTimer.h"
#include "merge/PointManager.h"
#include "panels/BonusManager.h"
#include "panels/UIBonusManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/Camera.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

using BonusTest = RetentionTest;

// True only when the bonus is on offer and its object is really active in the scene. Without a
// manager it is false and nothing is dereferenced.
bool Showing() {
    BonusManager* b = BonusManager::Instance();
    return b && b->IsEnableBonusReward && b->_TransformBonus->gameObject()->activeInHierarchy();
}

void Collect() {
    BonusManager* b = BonusManager::Instance();
    b->EnableBonusManager();
    // Set after enabling, so whatever bonus was picked before, the reward is diamonds and the gain
    // can be checked exactly.
    b->_BonusId = BonusEnums::BonusId::FreeDiamonds;
    b->WatchAdsForReward();
}

TEST_F(BonusTest, ShowsUp120SecondsAfterTheLastBonusAcrossARestart) {
    LoadScene();
    Wait(0.5f);
    ASSERT_TRUE(Showing()) << "never collected: at once";
    int diamonds = PlayerData::Diamonds;
    Collect();
    EXPECT_EQ(placements.back(), "BonusWatchAdsForReward");
    EXPECT_EQ(PlayerData::Diamonds, diamonds + BonusManager::Instance()->Data().GetQuantity(BonusEnums::BonusId::FreeDiamonds));
    EXPECT_FALSE(BonusManager::Instance()->IsEnable);
    Wait(60);
    EXPECT_FALSE(Showing());
    // Closed and opened again 0 s later: 60 s are left.
    Restart(0, true);
    // 60 s before the restart and 59 s after it make 119 of the 120. The next 1.5 s bring it to
    // 120.5.
    Wait(59);
    EXPECT_FALSE(Showing());
    Wait(1.5f);
    EXPECT_TRUE(Showing());
}

TEST_F(BonusTest, AClockSetBackNeverMakesTheWaitLonger) {
    LoadScene();
    Wait(0.5f);
    Collect();
    // The last collection now lies a day in the future. A plain difference of times would hold the
    // bonus back for a day and 120 s, yet it must show within 121 s.
    Clock::Advance(-24LL * 3600 * 1000);
    BonusManager::Instance()->RefreshAppearBonusReward();
    Wait(121);
    EXPECT_TRUE(Showing());
}

TEST_F(BonusTest, ATapOnTheBalloonOpensThePanelAndClosingKeepsItThere) {
    LoadScene();
    Wait(0.5f);
    ASSERT_TRUE(Showing());
    BonusManager* b = BonusManager::Instance();
    // Aims 0.6 units above the object's position and turns that into screen coordinates, which is
    // what the pointer works in.
    Vector3 s = Camera::main()->WorldToScreenPoint(b->_TransformBonus->position() + Vector3{0, 0.6f, 0});
    Input::InjectPointerDown({s.x, s.y});
    // A frame between press and release lets the game see them one after the other.
    engine->Frame(1.0f / 60.0f);
    Input::InjectPointerUp({s.x, s.y});
    engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(b->IsEnable);
    EXPECT_TRUE(b->_UiBonusManager->IsShown());
    EXPECT_NE(b->_BonusId, BonusEnums::BonusId::None);
    // The offer timer rests while the panel is open and is scheduled again once it closes.
    EXPECT_FALSE(OfferTimer::Instance()->IsScheduled());
    b->DisableBonusManager();
    EXPECT_FALSE(b->_UiBonusManager->IsShown());
    EXPECT_TRUE(Showing()) << "still there to be tapped again";
    EXPECT_TRUE(OfferTimer::Instance()->IsScheduled());
    EXPECT_TRUE(placements.empty());
}

TEST_F(BonusTest, RandomAnimalsOnAFullFieldAskForNoVideo) {
    LoadScene();
    GameManager* game = GameManager::Instance();
    while (game->IsFreeIndexGrid()) ASSERT_NE(game->SetBoxReward(1), nullptr);
    BonusManager* b = BonusManager::Instance();
    b->EnableBonusManager();
    b->_BonusId = BonusEnums::BonusId::RandomBox;
    b->WatchAdsForReward();
    // The refusal comes before a video is asked for: the panel stays open and a message is shown.
    EXPECT_TRUE(placements.empty());
    EXPECT_TRUE(b->IsEnable);
    ASSERT_NE(MessageManager::Instance(), nullptr);
    EXPECT_FALSE(MessageManager::Instance()->currentText().empty());
}

}  // namespace
}  // namespace meadow
