// The panels of the merge world's logic: offline revenue, the speed-up, the
// touch box and the diamond shop's free entry.
#include <cmath>

#include "core/ApplicationManager.h"
#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/MergeTestSupport.h"
#include "merge/OfflineManager.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "merge/SpeedUpManager.h"
#include "merge/TouchBox.h"
#include "platform/engine/Clock.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

// Drives the panels by calling their managers directly and checks what reaches the static
// PlayerData and the game's touch flag. StartAfter has to write the saved animal, the last-online
// stamp and hadTimeOnline before StartWorld, because the scene start in the first frame decides
// whether the offline panel opens. VideosComplete replaces the video hooks with ones that call
// done inside show, so a reward can be checked on the next line without running frames. The
// absence and the free-diamond wait are moved through Clock, while the speed-up and the touch box
// count down over frames run with Run.
class PanelsTest : public MergeTest {
protected:
    // One level-1 animal (10 coins per second) comes back from the save; the
    // game was last online `hoursAgo` hours ago.
    void StartAfter(double hoursAgo) {
        PlayerData::animalData.l_animalData = {1};
        // The hours become whole milliseconds before the subtraction: 3 hours is 10,800,000 ms.
        PlayerData::_LastTimeOnline =
            DateTime::FromMs(Clock::UtcNowMs() - int64_t(hoursAgo * 3600000.0)).ToText();
        PlayerData::hadTimeOnline = true;
        StartWorld();
    }
    // Videos are ready and complete at once.
    void VideosComplete() {
        RewardedAds::isReady = [] { return true; };
        RewardedAds::show = [this](const std::string& placement, std::function<void()> done, std::function<void()>) {
            placements.push_back(placement);
            done();
        };
    }
    std::vector<std::string> placements;
};

TEST_F(PanelsTest, OfflineRevenueIsCappedByTheTableAndPaidWhenThePanelCloses) {
    struct Case {
        double hours;
        double revenue;  // 10 coins/s × paid seconds × bracket percent
    };
    // The three cases cover the brackets and the cap at 10 coins per second: 10 hours pay only 8
    // of them at 60 %, so 172,800 coins; 1 hour pays 50 %, so 18,000; 3 hours pay 55 %, so 59,400.
    for (Case c : {Case{10, 10 * 8 * 3600 * 0.60}, Case{1, 10 * 3600 * 0.50}, Case{3, 10 * 3 * 3600 * 0.55}}) {
        SCOPED_TRACE(c.hours);
        ResetEngine();
        // The round before credited its revenue to the static balance, so both parts are zeroed to
        // leave only this round's payout to compare.
        PlayerData::Coins = 0;
        PlayerData::CoinUnit = 0;
        StartAfter(c.hours);
        OfflineManager* offline = OfflineManager::Instance();
        ASSERT_TRUE(offline->IsOpen());
        EXPECT_FALSE(game->_IsTouchReady);
        double value = offline->_RevenueOffline;
        int unit = offline->_RevenueUnit;
        // An amount is a value times 1000 to the power of its unit, so 172.8 with unit 1 equals
        // 172,800 with unit 0. Comparing the product keeps the check independent of the unit
        // chosen, and the tolerance scales with the amount.
        EXPECT_NEAR(value * std::pow(1000.0, unit), c.revenue, 1e-6 * c.revenue);
        // The open panel only holds the revenue; the balance must not move until the panel closes.
        EXPECT_EQ(PlayerData::Coins, 0);
        offline->DisableOfflineManager();
        EXPECT_TRUE(game->_IsTouchReady);
        EXPECT_NEAR(PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit), c.revenue, 1e-6 * c.revenue);
        // Closing also moves the last-online stamp to now, so the same absence cannot be counted
        // again at the next start.
        EXPECT_EQ(PlayerData::_LastTimeOnline, Helper::GetUtcTimeString());
        // Closing again pays nothing more.
        double coins = PlayerData::Coins;
        offline->DisableOfflineManager();
        EXPECT_EQ(PlayerData::Coins, coins);
    }
}

TEST_F(PanelsTest, TheVideoDoublesTheOfflineRevenueOnce) {
    VideosComplete();
    PlayerData::Coins = 0;
    StartAfter(1);
    OfflineManager* offline = OfflineManager::Instance();
    // The video's reward closes the panel by itself, with no call to DisableOfflineManager: 10 ×
    // 3600 × 0.5 = 18,000 coins are paid twice over, 36,000 in all.
    offline->WatchAdsForRevenue();
    EXPECT_FALSE(offline->IsOpen());
    EXPECT_TRUE(offline->IsWatchAdsCompleted);
    EXPECT_NEAR(PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit), 2 * 10 * 3600 * 0.5, 1e-3);
    EXPECT_EQ(placements, std::vector<std::string>{"WatchAdsForRevenue"});
}

TEST_F(PanelsTest, NoOfflinePanelAfterAChallengeOrWithoutEarnings) {
    // Five hours with an earning animal would otherwise open the panel, so the flag alone has to
    // keep it shut.
    PlayerData::Save<int>("Quit", 1);
    StartAfter(5);
    EXPECT_FALSE(OfflineManager::Instance()->IsOpen());
    // A fresh install was never away, whatever the seconds since start-up.
    ResetEngine();
    // The flag is cleared so that it cannot be what keeps the panel shut in this second case.
    PlayerData::Save<int>("Quit", 0);
    PlayerData::animalData.l_animalData = {1};
    PlayerData::_LastTimeOnline = DateTime::FromMs(Clock::UtcNowMs() - 5000).ToText();
    PlayerData::hadTimeOnline = false;
    StartWorld();
    EXPECT_FALSE(OfflineManager::Instance()->IsOpen());
    ResetEngine();
    PlayerData::Save<int>("Quit", 0);
    PlayerData::_LastTimeOnline = "01/01/2020 00:00:00";
    PlayerData::animalData.l_animalData.clear();
    StartWorld();  // nothing on the field: no profit
    EXPECT_FALSE(OfflineManager::Instance()->IsOpen());
    // No panel was opened or closed here, so the scene start itself has to bring the old stamp up
    // to now.
    EXPECT_EQ(PlayerData::_LastTimeOnline, Helper::GetUtcTimeString());
}

TEST_F(PanelsTest, SpeedUpNeedsThreeDiamondsAndNeverPassesHalfAnHour) {
    StartWorld();
    SpeedUpManager* speedUp = SpeedUpManager::Instance();
    // One diamond short of the price: the refusal must take no diamonds and add no time.
    PlayerData::Diamonds = 2;
    speedUp->BuySpeedUpDiamonds();
    EXPECT_EQ(PlayerData::Diamonds, 2);
    EXPECT_FALSE(speedUp->IsEnableSpeedUp());
    EXPECT_EQ(PlayerData::TotalTimeSpeedUp, 0);

    PlayerData::Diamonds = 100;
    // All eight purchases are charged, 24 diamonds together, although the time stops at 1800
    // seconds.
    for (int i = 0; i < 8; ++i) speedUp->BuySpeedUpDiamonds();
    EXPECT_EQ(PlayerData::Diamonds, 100 - 8 * 3);
    EXPECT_EQ(PlayerData::TotalTimeSpeedUp, 1800);
    EXPECT_TRUE(speedUp->IsEnableSpeedUp());
    // The extra hundredth of a second makes sure the fifth whole second has been counted despite
    // rounding in the frame times. The remaining time is also written to the store, so it must
    // show 1795 there too.
    Run(5.01f);
    EXPECT_EQ(PlayerData::TotalTimeSpeedUp, 1795);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerTime"), 1795);
}

TEST_F(PanelsTest, ASpeedUpRunsOutAndTheAnimalsSlowDown) {
    // Set before the start, as time left over from an earlier session; the scene start has to
    // resume it without a purchase.
    PlayerData::TotalTimeSpeedUp = 2;
    StartWorld();
    AnimalBehavior* a = Create(1);
    Frames(30);
    EXPECT_FLOAT_EQ(a->bac->_Speed, 4.5f);
    Run(4);
    EXPECT_FALSE(SpeedUpManager::Instance()->IsEnableSpeedUp());
    EXPECT_FLOAT_EQ(a->bac->_Speed, 1.0f);
}

TEST_F(PanelsTest, EightTapsEmptyTheTouchBoxAndTheNinthGivesAnAnimal) {
    StartWorld();
    TouchBox* box = TouchBox::Instance();
    // Each tap shortens the wait but gives nothing itself; the animal comes only from a tap made
    // when the box is ready, which also sets the wait back to 8 seconds.
    for (int i = 0; i < 8; ++i) box->GetReward();
    EXPECT_EQ(points()->AnimalCount(), 0);
    EXPECT_TRUE(box->IsRewardReady());
    box->GetReward();
    EXPECT_EQ(points()->AnimalCount(), 1);
    EXPECT_FLOAT_EQ(box->_CurrentProcessTimeGetReward, 8.0f);
    // Without taps it is ready again after 8 seconds.
    Run(8.1f);
    EXPECT_TRUE(box->IsRewardReady());
}

TEST_F(PanelsTest, AFullFieldTurnsTheReadyTouchBoxIntoTheFieldFullMessage) {
    StartWorld(2);
    Create(1);
    Create(2);
    TouchBox* box = TouchBox::Instance();
    // Makes the box ready without tapping. With both points taken the tap must create nothing and
    // leave the box ready, so the reward is not used up.
    box->_CurrentProcessTimeGetReward = 0;
    box->GetReward();
    EXPECT_EQ(points()->AnimalCount(), 2);
    EXPECT_TRUE(box->IsRewardReady());
}

TEST_F(PanelsTest, TheFreeDiamondsComeOncePerTwoMinutesForAVideo) {
    VideosComplete();
    StartWorld();
    DiamondManager* shop = DiamondManager::Instance();
    // A fixed amount makes the expected gain independent of the shop's own setting.
    shop->_FreeDiamondsValue = 5;
    int before = PlayerData::Diamonds;
    shop->EnableHud();
    EXPECT_TRUE(shop->IsFreeEntryReady());
    shop->BuyFreeDiamonds();
    EXPECT_EQ(PlayerData::Diamonds, before + 5);
    Clock::Advance(60000);
    shop->BuyFreeDiamonds();  // a minute later: still waiting
    EXPECT_EQ(PlayerData::Diamonds, before + 5);
    EXPECT_EQ(shop->RemainingSeconds(), 60);
    // Exactly 120 seconds after the first payout the entry is ready again, so the limit itself
    // counts as waited out.
    Clock::Advance(60000);
    shop->BuyFreeDiamonds();
    EXPECT_EQ(PlayerData::Diamonds, before + 10);
    // A clock set back never makes the wait longer than two minutes.
    Clock::Advance(-3600000);
    // An hour back would give 120 + 3600 = 3720 seconds from the plain difference; the result is
    // held at 120.
    EXPECT_EQ(shop->RemainingSeconds(), 120);
    shop->DisableHud();
    EXPECT_TRUE(game->_IsTouchReady);
}

}  // namespace
}  // namespace meadow
