// Missions: merges counted from the real merge, a row's progress and fill,
// a finished stage paid once when claimed and the next one begun, a stage
// waiting for its player level, and the daily list starting again next day.
#include "core/ActionEventDispatcher.h"
#include "core/GameTables.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MissionManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

using MissionsTest = RetentionTest;

// Returns the first match, or -1 when the list has none. Tests that index a list with the result
// assert that it is not negative first, since -1 cast to size_t would be a huge index.
int IndexOf(const std::vector<MissionData>& list, MissionEnums::MissionId id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].GetId() == id) return int(i);
    return -1;
}

// Merges two fresh level 1 animals through the game's own merge and posts no mission event itself,
// so any progress seen afterwards comes from the merge code. It needs two free places on the
// field.
void MergeOnce() {
    GameManager* game = GameManager::Instance();
    AnimalBehavior* a = game->SetBoxReward(1);
    AnimalBehavior* b = game->SetBoxReward(1);
    ASSERT_TRUE(a && b);
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->NormalMerge();
}

TEST_F(MissionsTest, MergesCountUntilTheStageIsClaimedOnce) {
    PlayerData::Level = 1;
    LoadScene();
    MissionManager* missions = MissionManager::Instance();
    const auto& daily = missions->List(true);
    int d = IndexOf(daily, MissionEnums::MissionId::Merge);
    ASSERT_GE(d, 0);
    const auto& stage = daily[size_t(d)].GetMissionProperty(0);
    MergeOnce();
    MergeOnce();
    // Both merges are counted before the panel has been opened, so progress does not depend on the
    // rows being shown.
    EXPECT_EQ(missions->Progress(true, d), 2);
    missions->EnableHud();
    MissionItems* row = missions->_DailyMissionItems[size_t(d)];
    // The target comes from the table, not from a literal. With a target of 10 the row would read
    // "2/10" and its bar would be filled to 0.2.
    EXPECT_EQ(row->_ValueMission->text(), "2/" + std::to_string(stage.QuantityTarget));
    EXPECT_FLOAT_EQ(row->_ProcessMission->fillAmount, 2.0f / float(stage.QuantityTarget));
    EXPECT_FALSE(missions->Claim(true, d)) << "not finished";
    // One event of 1000 on top of the 2 merges would make 1002, and progress has to stop at the
    // target. The test thus holds for targets from 3, so that the claim above is still refused, up
    // to 1002.
    MissionManagerExtension::PostMissionEvent(missions, MissionEnums::MissionId::Merge, 1000);
    EXPECT_EQ(missions->Progress(true, d), stage.QuantityTarget) << "never past the target";
    EXPECT_TRUE(row->claimButton->activeSelf());
    int diamonds = PlayerData::Diamonds;
    // Only the diamond rewards of the stage are added up, because only the diamond balance is
    // compared below.
    int paid = 0;
    for (const auto& r : stage._MissionReward)
        if (r.RewardId == RewardEnums::RewardId::Diamonds) paid += r.Value;
    EXPECT_TRUE(missions->Claim(true, d));
    // The second claim must be refused, and the balance check after it would catch a second
    // payment.
    EXPECT_FALSE(missions->Claim(true, d));
    EXPECT_EQ(PlayerData::Diamonds, diamonds + paid);
    EXPECT_TRUE(row->doneMark->activeSelf()) << "the daily merge mission has one stage";
    // The ordinary merge mission moved on to its next stage and counts from 0 there.
    const auto& main = missions->List(false);
    int m = IndexOf(main, MissionEnums::MissionId::Merge);
    ASSERT_GE(m, 0);
    // The same merge events also finished the first stage of the ordinary list, so no further
    // event is needed. What went past its target is not carried over: the next stage starts at 0.
    ASSERT_TRUE(missions->Claim(false, m));
    EXPECT_EQ(missions->Stage(false, m), 1);
    EXPECT_EQ(missions->Progress(false, m), 0);
}

TEST_F(MissionsTest, AStageWaitsForItsPlayerLevelAndTheDailyListStartsAgainNextDay) {
    PlayerData::Level = 1;
    LoadScene();
    MissionManager* missions = MissionManager::Instance();
    const auto& daily = missions->List(true);
    int own = IndexOf(daily, MissionEnums::MissionId::OwnItem);
    ASSERT_GE(own, 0);
    // Guards the premise: at player level 1 the lock can only be expected if the table asks for a
    // higher level.
    ASSERT_GT(daily[size_t(own)].GetMissionProperty(0).PlayerLevelUnlock, 1);
    missions->EnableHud();
    EXPECT_TRUE(missions->_DailyMissionItems[size_t(own)]->lockMark->activeSelf());
    int d = IndexOf(daily, MissionEnums::MissionId::Merge);
    MissionManagerExtension::PostMissionEvent(missions, MissionEnums::MissionId::Merge, 3);
    EXPECT_EQ(missions->Progress(true, d), 3);
    // Exactly one day later, with no frame run afterwards. The new day has to be noticed by
    // RefreshRows or by the reads that follow it.
    Clock::Advance(24LL * 3600 * 1000);
    missions->RefreshRows();
    EXPECT_EQ(missions->Progress(true, d), 0);
    EXPECT_EQ(missions->Stage(true, d), 0);
}

TEST_F(MissionsTest, ATargetOfZeroFillsNothing) {
    LoadScene();
    MissionItems* row = MissionManager::Instance()->_DailyMissionItems.at(0);
    // Dividing 5 by a target of 0 would give infinity as a float, so the zero target needs its own
    // path to an empty bar.
    row->SetProcess(5, 0);
    EXPECT_EQ(row->_ProcessMission->fillAmount, 0.0f);
}

}  // namespace
}  // namespace meadow
