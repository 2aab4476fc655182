// The lucky wheel: weighted draws, the refill of spins on the UTC clock
// (across a restart, with the clock set back), a spin paid with a video, and
// the drawn reward surviving a killed game.
#include "core/GameTables.h"
#include "core/WheelLuckyData.h"
#include "merge/PointManager.h"
#include "panels/UIWheelLucky.h"
#include "panels/WheelLuckyManager.h"
#include "platform/engine/Random.h"
#include "platform/ui/Text.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

using WheelTest = RetentionTest;

// A seed whose first Range(0, total) is r.
uint32_t SeedFor(int total, int r) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        Random::InitState(seed);
        if (Random::Range(0, total) == r) return seed;
    }
    return 0;
}

TEST(WheelDrawTest, FirstRunningSumReachingTheDrawWins) {
    struct Case {
        std::vector<int> weights;
        int r;  // the draw, -1: any
        int expected;
    } cases[] = {
        {{10, 20, 70}, 0, 0},  {{10, 20, 70}, 10, 0}, {{10, 20, 70}, 11, 1},
        {{10, 20, 70}, 30, 1}, {{10, 20, 70}, 31, 2}, {{10, 20, 70}, 99, 2},
        {{}, -1, -1},          // an empty table draws nothing
        {{0, 0, 0}, -1, 0},    // weights adding up to nothing: the first sector
        {{-5, 3}, 0, 0},       // a negative weight counts as none
    };
    for (const Case& c : cases) {
        int total = 0;
        for (int w : c.weights) total += std::max(0, w);
        if (c.r >= 0) {
            uint32_t seed = SeedFor(total, c.r);
            ASSERT_NE(seed, 0u);
            Random::InitState(seed);
        }
        EXPECT_EQ(WheelLuckyData::DrawIndex(c.weights), c.expected) << "r=" << c.r;
    }
}

TEST(WheelDrawTest, ASectorIsDrawnNotAKind) {
    // Two diamond sectors pay their own amounts: the sector drawn is the one paid and stopped on.
    WheelLuckyData data({{RewardEnums::RewardId::Diamonds, 5, 1, "diamond"},
                         {RewardEnums::RewardId::Diamonds, 20, 2, "diamond"}});
    Random::InitState(SeedFor(3, 2));
    int k = data.GetRandomIndex();
    EXPECT_EQ(k, 1);
    EXPECT_EQ(data.GetQuantityByIndex(k), 20);
    EXPECT_EQ(data.GetIndexReward(RewardEnums::RewardId::Diamonds), 0);
}

TEST_F(WheelTest, SpinsComeBackEvery600SecondsAcrossRestarts) {
    struct Case {
        int spins;
        double elapsed;  // seconds since the refill moment (negative: the clock was set back)
        int spinsAfter;
        const char* countdown;
        bool countdownShown;
    } cases[] = {
        {2, 1300, 3, "00:00", false},  // two refills, capped at three
        {1, 700, 2, "10:00", true},    // one refill; the refill moment starts again now
        {0, 300, 0, "05:00", true},
        {0, 99999, 3, "00:00", false}, // a clock far ahead refills three at most
        {1, -5000, 1, "10:00", true},  // a clock set back refills nothing
    };
    LoadScene();
    WheelLuckyManager* wheel = WheelLuckyManager::Instance();
    ASSERT_NE(wheel, nullptr);
    for (const Case& c : cases) {
        PlayerData::_LastNumberTurnSpin = c.spins;
        PlayerData::SaveNumberTurnSpin();
        PlayerData::_LastTimeSpinLucky = DateTime::FromMs(Clock::UtcNowMs() - int64_t(c.elapsed * 1000)).ToText();
        PlayerData::SaveLastTimeSpinLucky();
        Restart(0, true);
        wheel = WheelLuckyManager::Instance();
        ASSERT_NE(wheel, nullptr);
        wheel->EnableWheelLuckyManager();
        EXPECT_EQ(wheel->Spins(), c.spinsAfter) << c.elapsed;
        EXPECT_EQ(PlayerData::Read<int>("PlayerNumberTurnSpin", -1), c.spinsAfter);
        UIWheelLucky* view = wheel->_UiWheelLucky;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->_TextNextTime->text(), c.countdown) << c.elapsed;
        EXPECT_EQ(view->_TextNextTime->gameObject()->activeSelf(), c.countdownShown) << c.elapsed;
        // The countdown's pill goes with it: no empty box beside a full count.
        ASSERT_NE(view->_PanelNextTime, nullptr);
        EXPECT_EQ(view->_PanelNextTime->activeSelf(), c.countdownShown) << c.elapsed;
        EXPECT_EQ(view->_TextNumberSpin->text(), std::to_string(c.spinsAfter) + "/3");
        wheel->DisableWheelLuckyManager();
    }
}

TEST_F(WheelTest, ASpinTurnsOntoTheDrawnSectorAndTheTapPaysIt) {
    LoadScene();
    WheelLuckyManager* wheel = WheelLuckyManager::Instance();
    wheel->EnableWheelLuckyManager();
    ASSERT_EQ(wheel->Spins(), 3);
    wheel->DoSpinLuckyWheel();
    ASSERT_EQ(placements, std::vector<std::string>{"DoSpinLuckyWheel"});
    EXPECT_TRUE(wheel->IsBusy);
    EXPECT_EQ(wheel->Spins(), 2);
    // Three spins held, one made: the refill clock starts at the spin.
    EXPECT_EQ(wheel->_UiWheelLucky->_TextNextTime->text(), "10:00");
    int sector = wheel->_SectorIndex;
    ASSERT_GE(sector, 0);
    EXPECT_EQ(wheel->PendingSector(), sector);
    // Busy: the panel stays, a second spin is refused.
    wheel->DisableWheelLuckyManager();
    EXPECT_TRUE(wheel->IsEnable);
    wheel->DoSpinLuckyWheel();
    EXPECT_EQ(placements.size(), 1u);
    Wait(wheel->_SpinSeconds + 0.2f);
    UIWheelLucky* view = wheel->_UiWheelLucky;
    EXPECT_FALSE(view->IsTurning());
    // The sector drawn stands under the pointer at the top.
    float s = 360.0f / float(view->_ImageIcons.size());
    float rest = std::fmod(view->Angle(), 360.0f);
    EXPECT_NEAR(rest, s * float(sector) + s * 0.5f, 0.01f);
    EXPECT_TRUE(view->IsRewardShown());
    EXPECT_FALSE(wheel->IsReadyToGetReward);
    Wait(WheelLuckyManager::RewardSeconds + 0.1f);
    ASSERT_TRUE(wheel->IsReadyToGetReward);

    const auto* p = GameTables::Wheel().Get(sector);
    int diamonds = PlayerData::Diamonds;
    int animals = PointManager::Instance()->AnimalCount();
    int speed = PlayerData::TotalTimeSpeedUp;
    int boost = PlayerData::TotalTimeMultiRewardCoins;
    wheel->TapToGetReward();
    wheel->TapToGetReward();  // a second tap pays nothing
    switch (p->Id) {
        case RewardEnums::RewardId::Diamonds: EXPECT_EQ(PlayerData::Diamonds, diamonds + p->Quantity); break;
        case RewardEnums::RewardId::Box: EXPECT_EQ(PointManager::Instance()->AnimalCount(), animals + p->Quantity); break;
        case RewardEnums::RewardId::SpeedUp: EXPECT_EQ(PlayerData::TotalTimeSpeedUp, speed + p->Quantity); break;
        case RewardEnums::RewardId::X5RewardCoins:
            EXPECT_EQ(PlayerData::TotalTimeMultiRewardCoins, std::min(120, boost + p->Quantity));
            break;
        default: FAIL();
    }
    EXPECT_FALSE(wheel->IsBusy);
    EXPECT_EQ(wheel->PendingSector(), -1);
    EXPECT_FALSE(view->IsRewardShown());
    wheel->DisableWheelLuckyManager();
    EXPECT_FALSE(wheel->IsEnable);
}

TEST_F(WheelTest, NoSectorStandsUpsideDownWhileTurningOrAtRest) {
    LoadScene();
    WheelLuckyManager* wheel = WheelLuckyManager::Instance();
    UIWheelLucky* view = wheel->_UiWheelLucky;
    wheel->EnableWheelLuckyManager();
    // The screen's up is +y; a label or icon whose up points below the
    // horizon reads upside down. Sideways (exactly level) is allowed.
    auto check = [&](const char* when) {
        SCOPED_TRACE(std::string(when) + " at " + std::to_string(view->Angle()));
        for (size_t i = 0; i < view->_TextRenderer.size(); ++i) {
            EXPECT_GT(view->_TextRenderer[i]->transform()->up().y, -0.01f) << "amount " << i;
            EXPECT_GT(view->_ImageIcons[i]->transform()->up().y, -0.01f) << "icon " << i;
            // The icon stays on the rim side of its amount.
            Vector3 centre = view->_TransformLuckyWheel->position();
            float icon = (view->_ImageIcons[i]->transform()->position() - centre).Magnitude();
            float amount = (view->_TextRenderer[i]->transform()->position() - centre).Magnitude();
            EXPECT_GT(icon, amount) << "sector " << i;
        }
    };
    check("opened");
    for (int spin = 0; spin < 2; ++spin) {
        wheel->DoSpinLuckyWheel();
        for (float t = 0; t < wheel->_SpinSeconds + 0.2f; t += 0.25f) {
            Wait(0.25f);
            check("turning");
        }
        check("at rest");
        Wait(WheelLuckyManager::RewardSeconds + 0.1f);
        wheel->TapToGetReward();
    }
}

TEST_F(WheelTest, TheDrawnRewardSurvivesAKillMidSpinAndIsPaidOnce) {
    LoadScene();
    WheelLuckyManager* wheel = WheelLuckyManager::Instance();
    const WheelLuckyData& data = GameTables::Wheel();
    ASSERT_EQ(data.Get(0)->Id, RewardEnums::RewardId::Diamonds);
    int total = 0;
    for (const auto& p : data.Properties()) total += p.Percent;
    int before = PlayerData::Diamonds;
    wheel->EnableWheelLuckyManager();
    Random::InitState(SeedFor(total, 3));  // the first sector
    wheel->DoSpin();
    Wait(1.0f);  // mid-turn
    ASSERT_TRUE(wheel->IsBusy);
    ASSERT_EQ(wheel->PendingSector(), 0);
    EXPECT_EQ(PlayerData::Diamonds, before);
    Restart(5, true);
    // The saved sector of the killed spin is paid at the scene start, once.
    EXPECT_EQ(PlayerData::Diamonds, before + data.Get(0)->Quantity);
    EXPECT_EQ(PlayerData::Read<int>(WheelLuckyManager::Key_PendingSector, 0), -1);
    EXPECT_EQ(WheelLuckyManager::Instance()->Spins(), 2);
    Restart(5, true);
    EXPECT_EQ(PlayerData::Diamonds, before + data.Get(0)->Quantity);
}

TEST_F(WheelTest, NoVideoNoSpin) {
    videosReady = false;
    LoadScene();
    WheelLuckyManager* wheel = WheelLuckyManager::Instance();
    wheel->EnableWheelLuckyManager();
    wheel->DoSpinLuckyWheel();
    EXPECT_FALSE(wheel->IsBusy);
    EXPECT_EQ(wheel->Spins(), 3);
    EXPECT_EQ(wheel->PendingSector(), -1);
}

}  // namespace
}  // namespace meadow
