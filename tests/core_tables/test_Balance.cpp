// The balance of the shipped item and level tables: a greedy player reaches
// level-10 animals within the first hour, and income grows smoothly from
// level to level. The player keeps the speed-up running, as the built-in
// player and an engaged person do (three diamonds buy five minutes of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "EconomySimulation.h"
#include "TablesTestSupport.h"

namespace meadow::test {
namespace {

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MEADOW_DATA_DIR", DataRoot().c_str(), 1);
        std::string error;
        ASSERT_TRUE(GameTables::Load(error)) << error;
    }
    void TearDown() override { GameTables::Clear(); }
};

double Plain(float value, int unit) { return value * std::pow(1000.0, unit); }

// The cycles' rate while the speed-up runs.
constexpr double SpeedUp = 4.5;

TEST_F(BalanceTest, GreedyPlayerReachesLevelTenWithinTheFirstHour) {
    EconomySimulation::Settings settings;
    settings.speedUp = SpeedUp;
    settings.horizonSeconds = 2 * 3600;  // also show the curve past the first hour
    EconomySimulation::Report report = EconomySimulation::Run(GameTables::Items(), GameTables::Levels(), settings);
    std::cout << report.Describe() << "\n";

    double levelTen = report.ReachedAt(10);
    ASSERT_GT(levelTen, 0) << "level 10 never reached in two hours";
    EXPECT_LE(levelTen, 3600.0);
    // Not a game that is over at once either: a unit slip in a price would show here.
    EXPECT_GE(levelTen, 600.0);
    // The first purchases and merges happen straight away.
    EXPECT_GT(report.ReachedAt(3), 0);
    EXPECT_LE(report.ReachedAt(3), 60.0);

    // A player who takes twice as long for every drag and tap gets there too.
    EconomySimulation::Settings slow;
    slow.speedUp = SpeedUp;
    slow.mergeSeconds = 3.0;
    slow.buySeconds = 2.0;
    slow.trashSeconds = 3.0;
    EconomySimulation::Report slowReport = EconomySimulation::Run(GameTables::Items(), GameTables::Levels(), slow);
    std::cout << "slower player, first hour: " << slowReport.Describe() << "\n";
    EXPECT_GT(slowReport.ReachedAt(10), 0);
}

TEST_F(BalanceTest, AbilitiesPayBackWithinMinutesAndSpeedThePlayerUp) {
    EconomySimulation::Settings plain;
    plain.speedUp = SpeedUp;
    plain.horizonSeconds = 2 * 3600;
    EconomySimulation::Settings equipped = plain;
    equipped.equipment = &GameTables::Equipment();
    EconomySimulation::Report without = EconomySimulation::Run(GameTables::Items(), GameTables::Levels(), plain);
    EconomySimulation::Report with = EconomySimulation::Run(GameTables::Items(), GameTables::Levels(), equipped);
    std::cout << "with abilities: " << with.Describe() << "\n";

    // Worth buying: half the levels of both abilities within two hours, the first paid one
    // early. The prices space the levels out, about one every two animal levels, so that no
    // burst of cheap levels cuts one wait short of the steady growth from level to level.
    EXPECT_GE(with.earnLevel, 5);
    EXPECT_GE(with.discountLevel, 4);
    double firstPaid = -1;
    for (const auto& [what, at] : with.abilityBought)
        if (what == "earn 2" || what == "discount 2") firstPaid = firstPaid < 0 ? at : std::min(firstPaid, at);
    EXPECT_GT(firstPaid, 0);
    EXPECT_LE(firstPaid, 20 * 60.0);
    // Purchases spread over the session rather than all at once or all at the end.
    ASSERT_GE(with.abilityBought.size(), 4u);
    EXPECT_LE(with.abilityBought[with.abilityBought.size() / 2].second, 75 * 60.0);
    EXPECT_GE(with.abilityBought.back().second, 30 * 60.0);

    // A faster game, but the same smooth curve: no level comes later, none absurdly sooner.
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE(level);
        double a = without.ReachedAt(level), b = with.ReachedAt(level);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_LE(b, a * 1.05 + 5);
        if (level >= 6) {
            EXPECT_GE(b, a * 0.4);
        }
    }
}

TEST_F(BalanceTest, AbilityLevelsCostMoreAndGiveMore) {
    const EquipmentGroupData& group = GameTables::Equipment();
    for (EquipmentEnums::AbilityId id : {EquipmentEnums::AbilityId::IncreaseEarnCoins, EquipmentEnums::AbilityId::DiscountBuy}) {
        for (int level = 2; level <= group.GetMaxLevel(id); ++level) {
            SCOPED_TRACE(level);
            const EquipmentData* below = group.GetDataItemWithLevelAndID(level - 1, id);
            const EquipmentData* cur = group.GetDataItemWithLevelAndID(level, id);
            ASSERT_TRUE(below && cur);
            EXPECT_GT(cur->Value, below->Value);
            EXPECT_NEAR(cur->AddValue, cur->Value - below->Value, 1e-4);
            if (below->CurrencyId == cur->CurrencyId) {
                EXPECT_GT(Plain(cur->Price, cur->PriceUnit), Plain(below->Price, below->PriceUnit));
            }
        }
    }
    EXPECT_GT(group.MultiRewardCoins().Value, 0);
}

TEST_F(BalanceTest, IncomeAndPricesGrowGeometrically) {
    const ItemNodeGroupData& items = GameTables::Items();
    for (int level = 2; level <= items.GetMaxLevel(); ++level) {
        SCOPED_TRACE(level);
        const ItemNodeData& prev = *items.GetDataItemWithLevel(level - 1);
        const ItemNodeData& cur = *items.GetDataItemWithLevel(level);
        double profitRatio = Plain(cur.ProfitPerSec, cur.ProfitPerSecUnit) /
                             Plain(prev.ProfitPerSec, prev.ProfitPerSecUnit);
        EXPECT_GE(profitRatio, 1.95);
        EXPECT_LE(profitRatio, 2.55);
        double priceRatio = Plain(cur.Prices, cur.PricesUnit) / Plain(prev.Prices, prev.PricesUnit);
        EXPECT_GE(priceRatio, 2.0);
        EXPECT_LE(priceRatio, 3.0);
        EXPECT_GE(cur.PerCircleTime, prev.PerCircleTime);
        EXPECT_GE(cur.Exp, prev.Exp);
    }
}

}  // namespace
}  // namespace meadow::test
