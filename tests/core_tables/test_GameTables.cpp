// Loading and validating the content tables: the shipped tables, and broken
// copies that must each fail with one line naming the file and the field.
#include <algorithm>
#include <functional>

#include "TablesTestSupport.h"
#include "core/Helper.h"

namespace meadow::test {
namespace {

using nlohmann::json;

// Each test starts with an intact copy of the tables and nothing loaded.
class GameTablesTest : public ScratchTables {};

// Points the variable back at the real data root, so this test reads the shipped files and not the
// scratch copy; TearDown still restores the variable.
TEST_F(GameTablesTest, ShippedTablesLoadAndPassEveryCheck) {
    ::setenv("MEADOW_DATA_DIR", _realRoot.c_str(), 1);
    std::string error;
    ASSERT_TRUE(GameTables::Load(error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(GameTables::IsLoaded());
    EXPECT_TRUE(GameTables::Check().empty());

    // The shop lists rows by index: index i must hold level i + 1.
    const ItemNodeGroupData& items = GameTables::Items();
    // An assertion that stops the test, because the loop below dereferences a row for each index.
    ASSERT_EQ(items.GetSize(), 30);
    EXPECT_EQ(items.GetMaxLevel(), 30);
    for (int i = 0; i < items.GetSize(); ++i) EXPECT_EQ(items.GetDataWithIndex(i)->Level, i + 1);
    EXPECT_EQ(GameTables::Levels().GetMaxLevel(), 30);
    EXPECT_EQ(GameTables::Levels().GetExpWithLevel(30), 0);  // the bar shows "MAX" there
    EXPECT_GT(GameTables::Offline().GetCapSeconds(), 0);
    // Going through the list of names covers a newly added reward without a change here: it must
    // parse and have a known icon.
    for (std::string_view reward : RewardEnums::RewardString) {
        RewardEnums::RewardId id{};
        ASSERT_TRUE(RewardEnums::TryParse(reward, id));
        EXPECT_TRUE(RewardIcon::IsKnownIcon(GameTables::RewardIcons().GetIcon(id))) << reward;
    }
    // A fresh save starts with 20000 coins (at unit 0) and must be able to buy a few at once.
    const ItemNodeData* first = items.GetDataItemWithLevel(1);
    // Three times the first price must not exceed 20000; an equal amount would pass.
    EXPECT_FALSE(Helper::IsSmaller(20000, 0, 3.0 * first->Prices, first->PricesUnit));
}

// Reverses the lists on disk, so the expected order can only come from the loader.
TEST_F(GameTablesTest, RecordsAreSortedByLevelAtLoad) {
    for (const char* file :
         {GameTables::ItemsFile, GameTables::LevelsFile, GameTables::RandomRewardFile, GameTables::OfflineFile}) {
        json root = ReadJson(file);
        // Works on whichever top-level fields are arrays, because the list is called items, levels
        // or brackets depending on the file. The bound value refers into root, so the reversal is
        // part of what gets written.
        for (auto& [key, value] : root.items())
            if (value.is_array()) std::reverse(value.begin(), value.end());
        WriteJson(file, root);
    }
    std::string error;
    ASSERT_TRUE(GameTables::Load(error)) << error;
    for (int i = 0; i < GameTables::Items().GetSize(); ++i)
        EXPECT_EQ(GameTables::Items().GetDataWithIndex(i)->Level, i + 1);
    EXPECT_EQ(GameTables::Levels().Properties().front().Level, 1);
    EXPECT_EQ(GameTables::RandomRewards().Properties().front().Level, 1);
    EXPECT_EQ(GameTables::Offline().Properties().front().Min_Time, 0);
    // The answer is a fraction, while percentProfit in the file is written in whole percent. A
    // list left in reverse order could match the wrong bracket.
    EXPECT_FLOAT_EQ(GameTables::Offline().GetPercentProfit(1), 0.5f);
}

TEST_F(GameTablesTest, AbilityPricesKeepTheirDecimals) {
    // The price written in the table is what the player pays: a whole number
    // of the exchange currency covers it exactly, and what is left is whole.
    struct Case {
        // The price as the table states it; lowest and lowestUnit are what FixNumber must make of
        // it.
        double value;
        int unit;
        double lowest;  // the price brought down to its lowest unit
        int lowestUnit;
    };
    // 1.1 at unit 1 is 1100 at unit 0. The case 1.9 at unit 2 comes down only to 1900 at unit 1,
    // not to 1900000 at unit 0, and so covers a lowest unit above zero.
    const Case cases[] = {{1.1, 1, 1100, 0}, {10.8, 1, 10800, 0}, {20.1, 1, 20100, 0},
                          {4.35, 1, 4350, 0}, {1.9, 2, 1900, 1}, {0.7, 1, 700, 0}};
    json root = ReadJson(GameTables::EquipmentFile);
    json& levels = root["levels"];
    // Each case overwrites the price of one row, so there must be at least as many rows as cases.
    ASSERT_GE(levels.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        levels[i]["price"] = {{"value", cases[i].value}, {"unit", cases[i].unit}};
    WriteJson(GameTables::EquipmentFile, root);
    std::string error;
    ASSERT_TRUE(GameTables::Load(error)) << error;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.value) + " at unit " + std::to_string(c.unit));
        // Row i carries the price of case i, which relies on loading leaving these rows in their
        // file order.
        const EquipmentData* d = GameTables::Equipment().GetDataWithIndex(int(i));
        ASSERT_NE(d, nullptr);
        double price = d->Price;
        int unit = d->PriceUnit;
        Helper::FixNumber(price, unit);
        EXPECT_EQ(unit, c.lowestUnit);
        // Compared exactly on purpose: 1.1 rounded to single precision would give about
        // 1100.00002, and a player holding 1100 could not pay it.
        EXPECT_EQ(price, c.lowest);
        EXPECT_TRUE(Helper::IsEqualOrSmaller(c.lowest, c.lowestUnit, price, unit));
        // The payment below is given at unit 0, where 1901 could not cover a price of 1900 at unit
        // 1.
        if (c.lowestUnit > 0) continue;
        // One more than the price, paid: exactly one is left.
        double left = 0;
        int leftUnit = 0;
        // For the first case this pays 1100 out of 1101.
        Helper::MinusValue(c.lowest + 1, 0, price, unit, left, leftUnit);
        EXPECT_EQ(left, 1.0);
        EXPECT_EQ(leftUnit, 0);
    }
}

// One way to damage a table: edit changes the parsed file in place, and expected is the entire
// error line.
struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(json&)> edit;
    std::string expected;
};

// These three return references, so an edit through them lands in the caller's document.
json& Items(json& root) { return root["items"]; }
json& Levels(json& root) { return root["levels"]; }
json& Brackets(json& root) { return root["brackets"]; }

TEST_F(GameTablesTest, EachBrokenFieldFailsWithOneLineNamingFileAndField) {
    const std::string items = GameTables::ItemsFile;
    // Each edit breaks one rule. Messages count records from 1 while the edits index from 0, so a
    // change to Items(r)[6] is reported as item 7. Some limits depend on other values: showLevel
    // may go up to the item's own level, and an offline bracket must start where the previous one
    // ends or one hour later. A problem of the list as a whole, such as a gap in the levels, names
    // no record.
    const std::vector<BrokenCase> cases = {
        {"negative unit", GameTables::ItemsFile, [](json& r) { Items(r)[6]["price"]["unit"] = -1; },
         items + ": item 7: \"price.unit\" must be a whole number in 0..200"},
        {"fractional unit", GameTables::ItemsFile, [](json& r) { Items(r)[6]["price"]["unit"] = 1.5; },
         items + ": item 7: \"price.unit\" must be a whole number in 0..200"},
        {"price as text", GameTables::ItemsFile, [](json& r) { Items(r)[0]["price"]["value"] = "500"; },
         items + ": item 1: \"price.value\" must be a number > 0"},
        {"price not an amount", GameTables::ItemsFile, [](json& r) { Items(r)[0]["price"] = 500; },
         items + ": item 1: \"price\" must be an amount {\"value\": ..., \"unit\": ...}"},
        {"missing cycle", GameTables::ItemsFile, [](json& r) { Items(r)[2].erase("cycleTime"); },
         items + ": item 3: \"cycleTime\" is missing"},
        {"zero cycle", GameTables::ItemsFile, [](json& r) { Items(r)[0]["cycleTime"] = 0; },
         items + ": item 1: \"cycleTime\" must be a number in 0.1..600"},
        {"name not text", GameTables::ItemsFile, [](json& r) { Items(r)[0]["name"] = 5; },
         items + ": item 1: \"name\" must be a non-empty text"},
        {"unknown currency", GameTables::ItemsFile, [](json& r) { Items(r)[0]["currency"] = "Gold"; },
         items + ": item 1: \"currency\" must be one of Diamonds, Coca, Cash, Ads, Lock"},
        {"shrinking price", GameTables::ItemsFile, [](json& r) { Items(r)[3]["priceGrowth"] = 0.9; },
         items + ": item 4: \"priceGrowth\" must be a number in 1..10"},
        {"show level above own", GameTables::ItemsFile, [](json& r) { Items(r)[4]["showLevel"] = 6; },
         items + ": item 5: \"showLevel\" must be a whole number in 1..5"},
        {"level past the models", GameTables::ItemsFile, [](json& r) { Items(r)[29]["level"] = 31; },
         items + ": item 30: \"level\" must be a whole number in 1..30"},
        {"duplicate level", GameTables::ItemsFile, [](json& r) { Items(r)[4]["level"] = 4; },
         items + ": item 5: \"level\" 4 appears twice (also item 4)"},
        {"gap in levels", GameTables::ItemsFile, [](json& r) { Items(r).erase(4); },
         items + ": \"level\" 5 is missing (levels must run from 1 without gaps)"},
        {"record not an object", GameTables::ItemsFile, [](json& r) { Items(r)[1] = 7; },
         items + ": item 2: must be an object"},
        {"list missing", GameTables::ItemsFile, [](json& r) { r.erase("items"); }, items + ": \"items\" is missing"},
        {"list empty", GameTables::ItemsFile, [](json& r) { Items(r) = json::array(); },
         items + ": \"items\" must not be empty"},
        {"no exp to level up", GameTables::LevelsFile, [](json& r) { Levels(r)[2]["levelUpExp"] = 0; },
         "tables/levels.json: entry 3: \"levelUpExp\" must be a whole number >= 1 below the last level"},
        {"field too big", GameTables::LevelsFile, [](json& r) { Levels(r)[0]["maxItem"] = 16; },
         "tables/levels.json: entry 1: \"maxItem\" must be a whole number in 1..15"},
        {"offline not from 0", GameTables::OfflineFile, [](json& r) { Brackets(r)[0]["minHours"] = 1; },
         "tables/offline.json: bracket 1: \"minHours\" must be 0 in the first bracket"},
        {"offline gap", GameTables::OfflineFile, [](json& r) { Brackets(r)[2]["minHours"] = 6; },
         "tables/offline.json: bracket 3: \"minHours\" must be 4 or 5 (where the previous bracket ends)"},
        {"offline pays less later", GameTables::OfflineFile, [](json& r) { Brackets(r)[2]["percentProfit"] = 40; },
         "tables/offline.json: bracket 3: \"percentProfit\" must be at least the previous bracket's (a longer "
         "absence would pay less)"},
        {"offline end before start", GameTables::OfflineFile, [](json& r) { Brackets(r)[1]["maxHours"] = 2; },
         "tables/offline.json: bracket 2: \"maxHours\" must be a whole number in 3..168"},
        {"negative weight", GameTables::RandomRewardFile, [](json& r) { Levels(r)[3]["weights"][1]["weight"] = -1; },
         "tables/random_rewards.json: entry 4: \"weights[1].weight\" must be a whole number in 0..1000000"},
        {"weights all zero", GameTables::RandomRewardFile, [](json& r) { Levels(r)[0]["weights"][0]["weight"] = 0; },
         "tables/random_rewards.json: entry 1: \"weights\" must have a total weight above 0"},
        {"no weights", GameTables::RandomRewardFile, [](json& r) { Levels(r)[0]["weights"] = json::array(); },
         "tables/random_rewards.json: entry 1: \"weights\" must be a non-empty list"},
        {"reward past the models", GameTables::TouchBoxFile,
         [](json& r) { Levels(r)[1]["weights"][0]["itemLevel"] = 31; },
         "tables/touch_box_rewards.json: entry 2: \"weights[0].itemLevel\" must be a whole number in 1..30"},
        {"player level gap", GameTables::TouchBoxFile, [](json& r) { Levels(r).erase(0); },
         "tables/touch_box_rewards.json: \"playerLevel\" 1 is missing (levels must run from 1 without gaps)"},
        {"unknown icon", GameTables::RewardIconFile, [](json& r) { r["icons"][0]["icon"] = "star"; },
         "tables/reward_icons.json: icon 1: \"icon\" must be one of coin, diamond, speed, box, cash"},
        {"icon for a reward missing", GameTables::RewardIconFile, [](json& r) { r["icons"].erase(2); },
         "tables/reward_icons.json: no icon for reward SpeedUp"},
        {"icon twice", GameTables::RewardIconFile, [](json& r) { r["icons"][4]["reward"] = "Box"; },
         "tables/reward_icons.json: icon 5: \"reward\" Box appears twice (also icon 4)"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        json original = ReadJson(c.file);
        // A copy, so the intact document is still there to be written back after the checks.
        json broken = original;
        c.edit(broken);
        WriteJson(c.file, broken);

        std::string error;
        // Load is tried on a file with a single fault, so its one message and the only entry of
        // Check must be the same line.
        EXPECT_FALSE(GameTables::Load(error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // No load has succeeded yet in this test, so there is no earlier set to stay in use.
        EXPECT_FALSE(GameTables::IsLoaded());
        std::vector<std::string> problems = GameTables::Check();
        // Exactly one entry shows that one fault does not bring up follow-up messages, and it
        // makes the access below valid.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.expected);

        // Restores the file, so the next case has only its own damage.
        WriteJson(c.file, original);
    }
    std::string error;
    // With each file restored the set loads again, so the failures above came from the edits and
    // not from the copy.
    EXPECT_TRUE(GameTables::Load(error)) << error;
}

TEST_F(GameTablesTest, UnreadableFilesNameTheFile) {
    Remove(GameTables::LevelsFile);
    std::string error;
    EXPECT_FALSE(GameTables::Load(error));
    EXPECT_EQ(error, "tables/levels.json: cannot be read (missing file or no data folder)");

    // The stray comma sits before the closing brace on the third line, which is the line the
    // message must name.
    WriteText(GameTables::LevelsFile, "{\n  \"levels\": [\n    {\"level\": 1,}\n  ]\n}\n");
    EXPECT_FALSE(GameTables::Load(error));
    // rfind with position 0 tests for a prefix. The column and the parser's own wording after it
    // are left open.
    EXPECT_EQ(error.rfind("tables/levels.json: not valid JSON (line 3, column ", 0), 0u) << error;
}

TEST_F(GameTablesTest, CheckListsEveryProblemAndLeavesTablesInUse) {
    std::string error;
    // A good set has to be loaded first, as the end of the test checks that it survives.
    ASSERT_TRUE(GameTables::Load(error)) << error;

    json items = ReadJson(GameTables::ItemsFile);
    // Two faults in one file and a missing second file, to show that Check goes on after a bad
    // record and after a bad file.
    Items(items)[0]["exp"] = -1;
    Items(items)[1]["cycleTime"] = "fast";
    WriteJson(GameTables::ItemsFile, items);
    Remove(GameTables::OfflineFile);

    std::vector<std::string> problems = GameTables::Check();
    // The entries follow the records within a file, and the item table comes before the offline
    // table.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "tables/items.json: item 1: \"exp\" must be a whole number in 0..1000000");
    EXPECT_EQ(problems[1], "tables/items.json: item 2: \"cycleTime\" must be a number in 0.1..600");
    EXPECT_EQ(problems[2], "tables/offline.json: cannot be read (missing file or no data folder)");

    // A failed reload keeps the last good set.
    EXPECT_FALSE(GameTables::Load(error));
    // Load reports only the first of the problems that Check lists.
    EXPECT_EQ(error, problems[0]);
    EXPECT_TRUE(GameTables::IsLoaded());
    EXPECT_EQ(GameTables::Items().GetSize(), 30);
    // The offline file is gone from the folder by now, so this answer comes from the set loaded at
    // the start.
    EXPECT_GT(GameTables::Offline().GetCapSeconds(), 0);
}

TEST_F(GameTablesTest, RewardLevelsAreCheckedAgainstTheItemTable) {
    json items = ReadJson(GameTables::ItemsFile);
    // Erases indexes 20 to 29. What remains still runs from 1 without gaps, so the item table
    // itself stays valid.
    Items(items).erase(Items(items).begin() + 20, Items(items).end());  // levels 1..20 only
    WriteJson(GameTables::ItemsFile, items);
    std::string error;
    EXPECT_FALSE(GameTables::Load(error));
    // The upper limit follows the item table and is now 20 instead of 30. Entry 26 is the first
    // one reported as naming a higher level.
    EXPECT_EQ(error, "tables/random_rewards.json: entry 26: \"weights[2].itemLevel\" must be a whole number in 1..20");
}

TEST_F(GameTablesTest, UnknownFieldsAreReportedAndSkipped) {
    json items = ReadJson(GameTables::ItemsFile);
    // A misspelt name next to the correct field: the real price is still there, so only the extra
    // field can be noticed.
    Items(items)[0]["pirce"] = 1;
    Items(items)[0]["_note"] = "designer notes are fine";
    WriteJson(GameTables::ItemsFile, items);
    // Must exist before Load, which writes the message while reading the file.
    Log::Capture capture;
    std::string error;
    // An unknown field is only logged and does not make the load fail.
    EXPECT_TRUE(GameTables::Load(error)) << error;
    EXPECT_TRUE(capture.Contains("tables/items.json: item 1: unknown field \"pirce\" ignored"));
    // A name that starts with an underscore passes without a message, which leaves room for notes
    // in the tables.
    EXPECT_FALSE(capture.Contains("_note"));
}

}  // namespace
}  // namespace meadow::test
