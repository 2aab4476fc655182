// The course draws: which difficulty a roll gives, which template a list
// yields, which row of the table is in force, and how long a stage is.
#include <gtest/gtest.h>

#include <set>

#include "jump/BlockData.h"
#include "jump/GameData.h"
#include "jump/JumpRandom.h"
#include "platform/storage/Resources.h"

namespace meadow {
namespace {

using D = BlockData::Difficulty;

BlockData::DiffRange Row(int x, int y, float e, float n, float h, float l) {
    BlockData::DiffRange r;
    r.blockCountRange = {x, y};
    r.easyRate = e;
    r.normalRate = n;
    r.hardRate = h;
    r.hellRate = l;
    return r;
}

// A catalogue with `per` templates of every ordinary difficulty and two end blocks.
BlockData Catalogue(int per) {
    BlockData data;
    for (int d = 0; d < 5; ++d)
        for (int i = 0; i < (d == 4 ? 2 : per); ++i) {
            data.arr_block.push_back({D(d), int(data.templates.size())});
            BlockTemplate t;
            t.name = std::string(DifficultyName(D(d))) + std::to_string(i);
            data.templates.push_back(t);
        }
    data.Init();
    return data;
}

TEST(CourseTest, RollsPickTheDifficultyOfTheirThreshold) {
    struct Case {
        BlockData::DiffRange row;
        int roll;
        D expected;
    } cases[] = {
        {Row(0, 10, 0.25f, 0.25f, 0.25f, 0.25f), 0, D::Easy},
        {Row(0, 10, 0.25f, 0.25f, 0.25f, 0.25f), 24, D::Easy},
        {Row(0, 10, 0.25f, 0.25f, 0.25f, 0.25f), 25, D::Normal},
        {Row(0, 10, 0.25f, 0.25f, 0.25f, 0.25f), 74, D::Hard},
        {Row(0, 10, 0.25f, 0.25f, 0.25f, 0.25f), 99, D::Hell},
        // These add up to a hair under 1 in single precision: the last roll still draws.
        {Row(0, 10, 0.1f, 0.25f, 0.45f, 0.2f), 99, D::Hell},
        {Row(0, 10, 0.15f, 0.65f, 0.2f, 0.0f), 99, D::Hard},
        {Row(0, 10, 1.0f, 0.0f, 0.0f, 0.0f), 99, D::Easy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameData::DifficultyOfRoll(c.row, c.roll), c.expected)
            << "roll " << c.roll << " rates " << c.row.easyRate << "/" << c.row.normalRate << "/" << c.row.hardRate
            << "/" << c.row.hellRate;
}

TEST(CourseTest, AListNeverYieldsItsLastEntryAndEmptyListsFallBack) {
    BlockData data = Catalogue(3);
    JumpRandom rng(7);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(data.GetRandomBlock(D::Normal, rng));
    EXPECT_EQ(seen, (std::set<int>{3, 4}));  // the third Normal template (5) never comes

    // A difficulty without templates gives the nearest one that has some, never nothing.
    GameData game;
    game.blockData = Catalogue(1);
    game.blockData.arr_block.erase(game.blockData.arr_block.begin() + 3);  // no Hell
    game.blockData.Init();
    BlockData::DiffRange hell = Row(0, 100, 0, 0, 0, 1);
    bool finale = false;
    for (int i = 0; i < 20; ++i) {
        int t = game.RandomBlock(5, hell, finale, InstanceMode::Infinite, 1, rng);
        EXPECT_EQ(t, 2) << "the Hard template stands in for the missing Hell";
        EXPECT_FALSE(finale);
    }
}

TEST(CourseTest, RowsByBlockCountAndByStage) {
    BlockData data;
    data.arrRange = {Row(0, 10, 1, 0, 0, 0), Row(10, 20, 0, 1, 0, 0), Row(25, 30, 0, 0, 1, 0)};
    BlockData::DiffRange r;
    struct Case {
        int n;
        float normal, hard;
    } cases[] = {{0, 0, 0}, {9, 0, 0}, {10, 1, 0}, {20, 1, 0}, {22, 1, 0}, {30, 0, 1}, {500, 0, 1}, {-5, 0, 0}};
    for (const Case& c : cases) {
        data.GetDiffByRange(c.n, r);
        EXPECT_EQ(r.normalRate, c.normal) << "count " << c.n;
        EXPECT_EQ(r.hardRate, c.hard) << "count " << c.n;
    }
    // An empty table still gives a row.
    BlockData empty;
    empty.GetDiffByRange(3, r);
    EXPECT_EQ(r.easyRate, 1);

    GameData game;
    game.blockData = data;
    EXPECT_EQ(GameData::StageKey(1), 1);
    EXPECT_EQ(GameData::StageKey(10), 13);
    EXPECT_EQ(GameData::StageKey(20), 26);
    // Stage length: 11 at stage 1, one more per stage, at most 30.
    for (auto [level, length] : {std::pair{1, 11}, {2, 12}, {19, 29}, {20, 30}, {25, 30}, {-3, 11}, {2000000000, 30}}) {
        game.JudgeDifficulty(0, r, InstanceMode::Limited, level);
        EXPECT_EQ(r.limitCount, length) << "stage " << level;
    }
    // The endless variant switches rows on the draw made with count 10, and keeps the row it has.
    JumpRandom rng(3);
    bool finale = false;
    game.blockData = Catalogue(2);
    game.blockData.arrRange = data.arrRange;
    game.JudgeDifficulty(1, r, InstanceMode::Infinite, 1);
    EXPECT_EQ(r.easyRate, 1);
    game.RandomBlock(9, r, finale, InstanceMode::Infinite, 1, rng);
    EXPECT_EQ(r.easyRate, 1);
    game.RandomBlock(10, r, finale, InstanceMode::Infinite, 1, rng);
    EXPECT_EQ(r.normalRate, 1);
}

TEST(CourseTest, AStageEndsOnItsEndBlock) {
    GameData game;
    game.blockData = Catalogue(2);
    game.blockData.arrRange = {Row(0, 100, 1, 0, 0, 0)};
    JumpRandom rng(11);
    BlockData::DiffRange r;
    game.JudgeDifficulty(1, r, InstanceMode::Limited, 1);
    int endAt = 0;
    for (int count = 1; count <= r.limitCount; ++count) {
        bool finale = false;
        int t = game.RandomBlock(count, r, finale, InstanceMode::Limited, 1, rng);
        EXPECT_GE(t, 0);
        if (finale) {
            endAt = count;
            EXPECT_EQ(game.blockData.arr_block[size_t(t)].difficultyFactor, D::EndCube);
            break;
        }
    }
    // Drawn with the count of blocks made so far: the end block is block limitCount.
    EXPECT_EQ(endAt + 1, r.limitCount);
}

TEST(CourseTest, TheShippedCatalogueLoadsAndChecks) {
    std::string text;
    ASSERT_TRUE(Resources::LoadText(BlockData::File, text));
    EXPECT_TRUE(BlockData::Check(text).empty());
    BlockData data;
    std::string error;
    int lo = 0, hi = 0;
    ASSERT_TRUE(data.LoadJson(text, error, &lo, &hi)) << error;
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 30);
    // Every row's difficulties have templates; later rows are no easier than earlier ones.
    float lastEasy = 2;
    for (const auto& row : data.arrRange) {
        EXPECT_LE(row.easyRate, lastEasy);
        lastEasy = row.easyRate;
    }
    // A broken file names the field.
    auto problems = BlockData::Check(R"({"templates":[{"name":"a","difficulty":"Easy","size":[0.1,1,3]}],"ranges":[{"from":0,"to":3,"easy":0.5}]})");
    ASSERT_GE(problems.size(), 3u);
    EXPECT_NE(problems[0].find("size"), std::string::npos);

    // A field of the wrong kind is a problem that names it, never a throw.
    const std::string good = R"("name":"a","difficulty":"EndCube","size":[2,1,2])";
    struct Case {
        std::string text, field;
    };
    const Case cases[] = {
        {R"({"minBlock":"ten","templates":[{)" + good + R"(}],"ranges":[{"from":0,"to":3}]})", "minBlock"},
        {R"({"maxBlock":1e300,"templates":[{)" + good + R"(}],"ranges":[{"from":0,"to":3}]})", "maxBlock"},
        {R"({"templates":[{"name":5,"difficulty":"EndCube","size":[2,1,2]}],"ranges":[{"from":0,"to":3}]})", "name"},
        {R"({"templates":[{"name":"a","difficulty":4,"size":[2,1,2]}],"ranges":[{"from":0,"to":3}]})", "difficulty"},
        {R"({"templates":[{)" + good + R"(,"shape":[]}],"ranges":[{"from":0,"to":3}]})", "shape"},
        {R"({"templates":[{)" + good + R"(,"deco":true}],"ranges":[{"from":0,"to":3}]})", "deco"},
        {R"({"templates":[{)" + good + R"(}],"ranges":[{"from":"0","to":3}]})", "from"},
        {R"({"templates":[{)" + good + R"(}],"ranges":[{"from":0,"to":3,"hell":"all"}]})", "hell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> found;
        ASSERT_NO_THROW(found = BlockData::Check(c.text));
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found[0].find("\"" + c.field + "\""), std::string::npos) << found[0];
        BlockData loaded;
        std::string error;
        EXPECT_FALSE(loaded.LoadJson(c.text, error));
    }
}

}  // namespace
}  // namespace meadow
