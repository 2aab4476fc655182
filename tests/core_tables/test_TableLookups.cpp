// Lookups by level (including levels outside a table) and the weighted draws
// of the reward tables, on small tables built in place.
#include <gtest/gtest.h>

#include <map>

#include "core/ItemNodeGroupData.h"
#include "core/LevelData.h"
#include "core/OfflineData.h"
#include "core/RandomReward.h"
#include "core/RewardIcon.h"
#include "platform/engine/Random.h"

namespace meadow::test {
namespace {

ItemNodeData Item(int level, const char* name) {
    ItemNodeData d;
    d.Level = level;
    d.Name = name;
    return d;
}

TEST(ItemNodeGroupDataTest, LooksUpByLevelAndFallsBackToTheLastRecord) {
    ItemNodeGroupData table({Item(3, "c"), Item(1, "a"), Item(2, "b")});
    EXPECT_EQ(table.GetDataWithIndex(0)->Name, "a");  // sorted on construction
    EXPECT_EQ(table.GetDataWithIndex(2)->Name, "c");
    EXPECT_EQ(table.GetDataWithIndex(3), nullptr);
    EXPECT_EQ(table.GetDataWithIndex(-1), nullptr);
    EXPECT_EQ(table.GetDataItemWithLevel(2)->Name, "b");
    for (int outside : {0, -4, 4, 1000}) EXPECT_EQ(table.GetDataItemWithLevel(outside)->Name, "c") << outside;
    EXPECT_EQ(table.GetMaxLevel(), 3);
    EXPECT_EQ(table.GetSize(), 3);

    // Records that do not sit at index level - 1 are still found.
    ItemNodeGroupData sparse({Item(5, "e"), Item(9, "i")});
    EXPECT_EQ(sparse.GetDataItemWithLevel(9)->Name, "i");
    EXPECT_EQ(sparse.GetDataItemWithLevel(1)->Name, "i");

    ItemNodeGroupData empty;
    EXPECT_EQ(empty.GetDataItemWithLevel(1), nullptr);
    EXPECT_EQ(empty.GetMaxLevel(), 0);
}

TEST(LevelDataTest, ExperienceIsMinusOneOutsideAndLimitsFallBackToTheLastEntry) {
    LevelData table({{2, 40, 7, 6}, {1, 15, 6, 5}, {3, 0, 8, 7}});
    EXPECT_EQ(table.GetMaxLevel(), 3);
    EXPECT_EQ(table.GetExpWithLevel(1), 15);
    EXPECT_EQ(table.GetExpWithLevel(3), 0);
    EXPECT_EQ(table.GetExpWithLevel(0), -1);
    EXPECT_EQ(table.GetExpWithLevel(4), -1);
    EXPECT_EQ(table.GetMaxItemWithLevel(2), 7);
    EXPECT_EQ(table.GetMaxItemInPlayWithLevel(2), 6);
    EXPECT_EQ(table.GetMaxItemWithLevel(99), 8);
    EXPECT_EQ(table.GetMaxItemInPlayWithLevel(0), 7);

    LevelData empty;
    EXPECT_EQ(empty.GetMaxLevel(), 0);
    EXPECT_EQ(empty.GetExpWithLevel(1), -1);
    EXPECT_EQ(empty.GetMaxItemWithLevel(1), 0);
}

TEST(OfflineDataTest, PercentByHoursAndTheCap) {
    OfflineData table({{4, 8, 60}, {0, 2, 50}, {2, 4, 55}});
    const std::map<int, float> expected = {{-1, 0.5f}, {0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {3, 0.55f},
                                           {4, 0.55f}, {5, 0.6f}, {8, 0.6f}, {10, 0.6f}};
    for (auto [hours, share] : expected) EXPECT_FLOAT_EQ(table.GetPercentProfit(hours), share) << hours;
    // Ten hours away with an 8-hour table pays 8 hours.
    EXPECT_DOUBLE_EQ(table.GetMaxSeconds(10 * 3600.0), 8 * 3600.0);
    EXPECT_DOUBLE_EQ(table.GetMaxSeconds(100.0), 100.0);
    EXPECT_DOUBLE_EQ(table.GetMaxSeconds(-50.0), 0.0);  // clock set back

    // A share below 100 % is a fraction, not 0.
    OfflineData half({{0, 1, 50}});
    EXPECT_FLOAT_EQ(half.GetPercentProfit(0), 0.5f);

    OfflineData empty;
    EXPECT_FLOAT_EQ(empty.GetPercentProfit(3), 0.0f);
    EXPECT_DOUBLE_EQ(empty.GetMaxSeconds(3600.0), 0.0);
}

RandomReward SmallRewards() {
    // Player level 1: item 1 weight 1, item 2 weight 0, item 3 weight 2.
    // Player level 3: only item 5. Player level 2 is missing.
    return RandomReward({{3, {{5, 4}}}, {1, {{1, 1}, {2, 0}, {3, 2}}}});
}

TEST(RandomRewardTest, DrawTakesTheFirstDetailWhoseRunningSumExceedsTheRoll) {
    RandomReward table = SmallRewards();
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        // Roll the same number the table will roll, then let it draw.
        Random::State before = Random::GetState();
        int r = Random::Range(0, 3);
        Random::SetState(before);
        int expected = r == 0 ? 1 : 3;
        ASSERT_EQ(table.GetRandomItemLevel(1), expected) << "roll " << r;
    }
}

TEST(RandomRewardTest, DrawsFollowTheWeights) {
    RandomReward table = SmallRewards();
    Random::InitState(12345);
    std::map<int, int> counts;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) counts[table.GetRandomItemLevel(1)]++;
    EXPECT_EQ(counts.count(2), 0u);  // weight 0 is never drawn
    EXPECT_NEAR(counts[1] / double(draws), 1.0 / 3.0, 0.015);
    EXPECT_NEAR(counts[3] / double(draws), 2.0 / 3.0, 0.015);

    // The same seed gives the same rewards.
    auto sequence = [&](uint32_t seed) {
        Random::InitState(seed);
        std::vector<int> levels;
        for (int i = 0; i < 50; ++i) levels.push_back(table.GetRandomItemLevel(1));
        return levels;
    };
    EXPECT_EQ(sequence(99), sequence(99));
}

TEST(RandomRewardTest, PlayerLevelsOutsideTheTable) {
    RandomReward table = SmallRewards();
    Random::InitState(1);
    EXPECT_EQ(table.GetRandomItemLevel(2), 1);   // missing but below the highest entry
    EXPECT_EQ(table.GetRandomItemLevel(0), 1);   // below the table
    EXPECT_EQ(table.GetRandomItemLevel(3), 5);
    EXPECT_EQ(table.GetRandomItemLevel(40), 5);  // above: drawn from the highest entry

    RandomReward zero({{1, {{4, 0}}}});
    EXPECT_EQ(zero.GetRandomItemLevel(1), 1);
    RandomReward empty;
    EXPECT_EQ(empty.GetRandomItemLevel(5), 1);
}

TEST(RewardIconTest, IconByRewardAndNoneWhenMissing) {
    RewardIcon icons({{RewardEnums::RewardId::Box, "box"}, {RewardEnums::RewardId::Diamonds, "diamond"}});
    EXPECT_EQ(icons.GetIcon(RewardEnums::RewardId::Box), "box");
    EXPECT_EQ(icons.GetIcon(RewardEnums::RewardId::Diamonds), "diamond");
    EXPECT_EQ(icons.GetIcon(RewardEnums::RewardId::SpeedUp), "");
    EXPECT_TRUE(RewardIcon::IsKnownIcon("speed"));
    EXPECT_FALSE(RewardIcon::IsKnownIcon("star"));
}

}  // namespace
}  // namespace meadow::test
