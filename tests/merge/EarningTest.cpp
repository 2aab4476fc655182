// Earning: the payout cycle's rhythm with and without the speed-up, the
// bonuses applied to a payout, and the registry's sum across merges.
#include <cmath>
#include <optional>

#include "core/GameConfig.h"
#include "core/GameHooks.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "merge/SpeedUpManager.h"
#include "platform/engine/Time.h"

namespace meadow {
namespace {

class EarningTest : public MergeTest {
protected:
    void TearDown() override {
        GameHooks::equipmentPercent = nullptr;
        Contains::MultiRewardCoins = Contains::FlightMultiRewardCoins = 0;
        MergeTest::TearDown();
    }
    // Times (game seconds) and sizes of the coin increases over `seconds`.
    void Watch(float seconds) {
        auto coins = [] { return PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit); };
        double last = coins();
        for (int i = 0; i < int(seconds * 60); ++i) {
            Frames(1);
            if (coins() != last) {
                times.push_back(Time::timeAsDouble());
                amounts.push_back(coins() - last);
                last = coins();
            }
        }
    }
    std::vector<double> times, amounts;
};

TEST_F(EarningTest, AnAnimalPaysEverySecondCycleFasterDuringASpeedUp) {
    struct Case {
        bool speedUp;
        double interval;
    };
    for (Case c : {Case{false, 4.0}, Case{true, 4.0 / 4.5}}) {
        SCOPED_TRACE(c.speedUp ? "speed-up" : "normal");
        ResetEngine();
        PlayerData::animalData.l_animalData.clear();  // each case on an empty field
        PlayerData::Coins = 0;
        PlayerData::CoinUnit = 0;
        PlayerData::TotalTimeSpeedUp = c.speedUp ? 600 : 0;
        // No equipment manager: the earn ability still carries its fixed extra 1.0.
        StartWorld();
        Create(1);  // PerCircleTime 2, 10 coins per second
        times.clear();
        amounts.clear();
        Watch(20);
        ASSERT_GE(times.size(), 4u);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], c.interval, 1.5 / 60);
        // 10 × 2 per payout, three times with no boost running.
        for (double a : amounts) EXPECT_NEAR(a, 60.0, 1e-9);
    }
}

TEST_F(EarningTest, BonusesMultiplyAPayout) {
    struct Case {
        std::optional<float> ability;  // the earn ability's percent; none: no equipment manager
        float multi, flight;
        double value;
        int unit;
        double wantValue;
        int wantUnit;
    };
    const Case cases[] = {
        {1.0f, 0, 0, 20, 0, 60, 0},          // no ability bought, no boost: three times
        {1.5f, 2, 0, 20, 0, 210, 0},         // 20 × 3.5 × 3
        {1.0f, 0, 2, 20, 0, 180, 0},         // the flight boost
        {1.0f, 0, 0, 500, 0, 1.5, 1},        // 1500 moves to the next unit
        {std::nullopt, 0, 0, 20, 0, 60, 0},  // no equipment manager: still three times
    };
    StartWorld();
    EarningManager* earning = EarningManager::Instance();
    for (const Case& c : cases) {
        if (c.ability) {
            float ability = *c.ability;
            GameHooks::equipmentPercent = [ability](const std::string&) { return ability; };
        } else {
            GameHooks::equipmentPercent = nullptr;
        }
        Contains::MultiRewardCoins = c.multi;
        Contains::FlightMultiRewardCoins = c.flight;
        earning->RecomputeBonus();
        double v = c.value;
        int u = c.unit;
        earning->GetRealEarning(v, u);
        EXPECT_NEAR(v, c.wantValue, 1e-9) << c.ability.value_or(-1) << " " << c.multi << " " << c.flight;
        EXPECT_EQ(u, c.wantUnit);
    }
}

TEST_F(EarningTest, TheProfitSumFollowsTheLiveAnimalsAcrossAMerge) {
    StartWorld();
    EarningManager* earning = EarningManager::Instance();
    AnimalBehavior* a = Create(2);
    AnimalBehavior* b = Create(2);
    Create(1);
    EXPECT_DOUBLE_EQ(earning->ProfitPerSec(), 50);  // 20 + 20 + 10
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->NormalMerge();
    EXPECT_DOUBLE_EQ(earning->ProfitPerSec(), 40);  // 30 + 10
    EXPECT_EQ(earning->RegisteredCount(), 2);
}

TEST_F(EarningTest, ASmallRateIsNotLostNextToABigOne) {
    // A level whose rate is 5 units bigger than the small one.
    items = ItemNodeGroupData([] {
        std::vector<ItemNodeData> r = MakeItems().Records();
        r[4].ProfitPerSec = 1;
        r[4].ProfitPerSecUnit = 5;
        return r;
    }());
    StartWorld();
    EarningManager* earning = EarningManager::Instance();
    Create(1);
    AnimalBehavior* big = Create(5);
    points()->RemoveAnimal(big->gameObject());
    EXPECT_DOUBLE_EQ(earning->ProfitPerSec(), 10);
    EXPECT_EQ(earning->ProfitUnit(), 0);
}

}  // namespace
}  // namespace meadow
