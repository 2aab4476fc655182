// Rendering of pairs (halves to even, "f3", suffixes), the balance caches, the
// formatting primitives, and the suffix table and its loader.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "NumbersTestSupport.h"
#include "core/NumberText.h"
#include "core/Unit.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Non-finite values go through the same tables as ordinary ones: each is expected to print as zero
// in the requested form, with the suffix kept, as in "0.000K" or "0M".
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class NumberTextTest : public ::testing::Test {
protected:
    // The table must be declared before the text object, which is built with its address: members
    // are constructed in this order and destroyed in reverse. Each test gets a fresh fixture, so
    // the coin and coca caches start from their initial state.
    Unit _table = test::SmallUnitTable();
    NumberText _text{&_table};
};

TEST_F(NumberTextTest, AppendFromUnitDouble) {
    struct Case {
        double value;
        int unit;
        bool needFloat;
        const char* text;
    };
    // Units count from 1 for the first suffix and 0 means none. A half goes to the even neighbour:
    // 2.5 gives 2, but 523.5 gives 524 because 523 is odd. The whole-number form drops the sign of
    // a zero (-0.4 gives "0"), while the three-decimal form keeps it ("-0.000K").
    const Case cases[] = {
        {2.5, 0, true, "2"},          {3.5, 0, true, "4"},           // halves to even
        {523.5, 0, true, "524"},      {523.5, 0, false, "524"},
        {12.3456, 1, true, "12.346K"}, {12.3456, 2, false, "12M"},
        {12.5, 2, false, "12M"},      {13.5, 2, false, "14M"},
        {7, 3, true, "7.000B"},       {-2.5, 0, false, "-2"},        {-0.4, 0, false, "0"},
        {5, 9, false, "5T"},           // past the table: the last suffix
        {5, -1, true, "5.000"},        // f3 for every unit ≠ 0; no suffix below 1
        {5, -1, false, "5"},
        {1e20, 0, false, "100000000000000000000"},
        {kNaN, 1, true, "0.000K"},    {kInf, 0, false, "0"},         {-kInf, 2, false, "0M"},
        // Three decimals round the exact value: an exact half goes to even, a
        // decimal "half" that is really a little above or below goes that way.
        {1.0625, 1, true, "1.062K"},  {1.1875, 1, true, "1.188K"},  {2.0005, 1, true, "2.001K"},
        {0.0015, 1, true, "0.002K"},  {999.9995, 1, true, "1000.000K"}, {999.9994, 1, true, "999.999K"},
        {123456.7891, 1, true, "123456.789K"}, {2e6 + 0.0625, 1, true, "2000000.062K"},
        {-0.0, 1, true, "-0.000K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(_text.AppendFromUnit(c.value, c.unit, c.needFloat), c.text);
    }
}

TEST_F(NumberTextTest, AppendFromUnitIntAndFloat) {
    EXPECT_EQ(_text.AppendFromUnit(1234, 2), "1234M");
    EXPECT_EQ(_text.AppendFromUnit(-5, 0), "-5");
    // The float overload shows no decimals even at a unit above 0: 2.5f at unit 1 is "2K", where
    // the double form with needFloat set would give "2.500K".
    EXPECT_EQ(_text.AppendFromUnit(2.5f, 1), "2K");
    EXPECT_EQ(_text.AppendFromUnit(3.5f, 0), "4");
    // GetUnit takes a table index, one less than the unit: index 0 is the suffix of unit 1. An
    // index past the end falls back to the last entry.
    EXPECT_EQ(_text.GetUnit(0), "K");
    EXPECT_EQ(_text.GetUnit(-1), "");  // unit 0 passed as unit − 1
    EXPECT_EQ(_text.GetUnit(40), "T");
}

TEST_F(NumberTextTest, AnEmptyTableShowsNoSuffix) {
    Unit empty;
    NumberText text(&empty);
    // With no entries there is no last suffix to fall back to, so a unit of 3 must leave just the
    // number.
    EXPECT_EQ(text.AppendFromUnit(5.0, 3, false), "5");
    EXPECT_EQ(text.GetUnit(0), "");
}

TEST_F(NumberTextTest, CoinCacheKeepsTextWithinAThousandth) {
    EXPECT_EQ(_text.GetPlayerCoinsText(0.0004, 0), "0");  // the initial cache
    EXPECT_EQ(_text.GetPlayerCoinsText(2.0, 1), "2.000K");
    // The address is kept to show that the getter hands out its stored string and builds no new
    // one for a value within the tolerance.
    const std::string* cached = &_text.GetPlayerCoinsText(2.0, 1);
    // 0.0009 away: the old text stays, though a fresh rendering reads 2.001K.
    EXPECT_EQ(_text.GetPlayerCoinsText(2.0009, 1), "2.000K");
    EXPECT_EQ(&_text.GetPlayerCoinsText(2.0009, 1), cached);
    // The distance is measured from the value last rendered, not the value last asked for. From
    // 2.0 it is 0.0011, so the text is renewed. Had the 2.0009 query moved the cached value, the
    // distance would be 0.0002 and "2.000K" would stay.
    EXPECT_EQ(_text.GetPlayerCoinsText(2.0011, 1), "2.001K");
    // The mantissa is unchanged here; the different unit alone forces a new rendering.
    EXPECT_EQ(_text.GetPlayerCoinsText(2.0011, 2), "2.001M");
    // Other renderings through the owner do not disturb the cached text.
    _text.AppendFromUnit(9.0, 0, false);
    EXPECT_EQ(_text.GetPlayerCoinsText(2.0011, 2), "2.001M");
}

TEST_F(NumberTextTest, CocaCacheKeepsTextWithinAWholeUnit) {
    EXPECT_EQ(_text.GetPlayerCocaText(0.9, 0), "0");  // whole part 0 as cached
    EXPECT_EQ(_text.GetPlayerCocaText(12.9, 1), "13K");
    // The comparison uses whole parts while the rendering rounds. 12.9 was drawn as 13K, and 12.1
    // has the same whole part 12, so the old text stays although a fresh one would read 12K.
    EXPECT_EQ(_text.GetPlayerCocaText(12.1, 1), "13K");
    EXPECT_EQ(_text.GetPlayerCocaText(13.4, 1), "13K");
    // 13.6 still has the whole part 13 of the cached value, so it is the change of unit that
    // brings the rounded 14 into view.
    EXPECT_EQ(_text.GetPlayerCocaText(13.6, 2), "14M");
    // A mantissa far outside the int range compares without undefined behaviour.
    EXPECT_EQ(_text.GetPlayerCocaText(1e12, 0), "1000000000000");
    EXPECT_EQ(_text.GetPlayerCocaText(1e12 + 0.5, 0), "1000000000000");
}

TEST_F(NumberTextTest, DebugToStringLogsTheUnitZeroText) {
    // The capture has to exist before the call, because it is what the logged line is looked up in
    // afterwards.
    Log::Capture capture;
    _text.DebugToString(523.5);
    EXPECT_TRUE(capture.Contains("[Debug] Convert to string: 524"));
}

TEST(NumberTextFormat, GroupedPatterns) {
    struct Case {
        double value;
        int minDecimals, maxDecimals;
        const char* text;
    };
    // Halves move away from zero here, unlike in AppendFromUnit: 12.25 gives 12.3 and -1234.5
    // gives -1,235. Decimals beyond the minimum are shown only when needed, so 999.9996 carries
    // over to "1,000" without a fraction. A negative value that rounds to zero loses its sign.
    const Case cases[] = {
        {1234567.891, 0, 3, "1,234,567.891"}, {0.0005, 0, 3, "0.001"}, {-0.0004, 0, 3, "0"},
        {999.9996, 0, 3, "1,000"},           {1.5, 2, 2, "1.50"},     {12.25, 1, 1, "12.3"},
        {100, 0, 3, "100"},                  {0, 2, 2, "0.00"},       {-1234.5, 0, 0, "-1,235"},
        {kNaN, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        // The text is appended to what the string already holds, hence a new empty string for each
        // case.
        NumberText::AppendGrouped(out, c.value, c.minDecimals, c.maxDecimals);
        EXPECT_EQ(out, c.text);
    }
}

TEST(NumberTextFormat, SpecialStringKeepsThreeDigits) {
    EXPECT_EQ(NumberText::GetSpecialString("1.2346"), "1.23");
    EXPECT_EQ(NumberText::GetSpecialString("12.5"), "12.5");
    EXPECT_EQ(NumberText::GetSpecialString("123.4"), "123");
    // Digits are cut off, not rounded: 99.999 stays below 100.
    EXPECT_EQ(NumberText::GetSpecialString("99.999"), "99.9");
    EXPECT_EQ(NumberText::GetSpecialString("5"), "5");
    // A comma takes up one of the three places, whereas a decimal point inside the kept part does
    // not: "1.2346" keeps four characters, this text only three.
    EXPECT_EQ(NumberText::GetSpecialString("1,234.5"), "1,2");
}

TEST(UnitTable, ShippedTableCoversTheDoubleRange) {
    Unit table;
    ASSERT_TRUE(table.LoadFromFile(Unit::DataPath(test::DataRoot())));
    EXPECT_EQ(table.GetExtensionWithIndex(0), "K");
    EXPECT_EQ(table.GetExtensionWithIndex(1), "M");
    // A finite double reaches unit 102 at most; every unit up to there has its own suffix.
    ASSERT_GE(table.Count(), 103);
    std::set<std::string> seen;
    // insert reports false for a suffix already seen, so a duplicate fails and is printed by name.
    for (const UnitProperty& p : table._UnitProperties) EXPECT_TRUE(seen.insert(p.Extension).second) << p.Extension;
}

TEST(UnitTable, LoadGameReadsTheDataRoot) {
    // LoadGame replaces the table shared by the whole process. The copy taken here is written back
    // at the end, so later tests find the table they had.
    Unit saved = Unit::Game();
    ASSERT_TRUE(Unit::LoadGame(test::DataRoot()));
    EXPECT_EQ(Unit::Game().GetExtensionWithIndex(0), "K");
    Unit::Game() = saved;
}

TEST(UnitTable, MalformedDataIsRefusedWithTheFieldNamed) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Positions in the messages count from 0, so the stray 5 in second place is
    // _UnitProperties[1]. 4294967297 is 2^32 + 1 and would turn into a valid-looking 1 if it were
    // narrowed to 32 bits before the range check. 1e999 overflows a double, so the parser itself
    // refuses it and no field is named.
    const Case cases[] = {
        {"{\"_UnitProperties\": [", "not valid JSON"},
        {"[1, 2]", "root is not an object"},
        {"{\"Units\": []}", "_UnitProperties is missing"},
        {"{\"_UnitProperties\": []}", "_UnitProperties is empty"},
        {"{\"_UnitProperties\": [{\"Id\": 1, \"Extension\": \"K\"}, 5]}", "_UnitProperties[1] is not an object"},
        {"{\"_UnitProperties\": [{\"Id\": \"1\", \"Extension\": \"K\"}]}", "_UnitProperties[0].Id"},
        {"{\"_UnitProperties\": [{\"Id\": 1, \"Extension\": \"K\"}, {\"Id\": 2}]}", "_UnitProperties[1].Extension"},
        {"{\"_UnitProperties\": [{\"Id\": 1, \"Extension\": \"\"}]}", "_UnitProperties[0].Extension"},
        {"{\"_UnitProperties\": [{\"Id\": 1e999, \"Extension\": \"K\"}]}", "not valid JSON"},
        {"{\"_UnitProperties\": [{\"Id\": 4294967297, \"Extension\": \"K\"}]}", "_UnitProperties[0].Id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A filled table is needed at the start of each case: with an empty one, a load that wiped
        // the old entries could not be told from one that kept them.
        Unit table = test::SmallUnitTable();
        Log::Capture capture;
        EXPECT_FALSE(table.LoadFromText(c.json, "units.json"));
        // This is an ASSERT because the failure message below reads the first captured line, which
        // must exist.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains("units.json"));
        EXPECT_TRUE(capture.Contains(c.fragment)) << capture.Lines()[0].text;
        EXPECT_EQ(table.Count(), 4);  // the previous table is kept
    }
}

TEST(UnitTable, MissingFileIsRefusedWithItsName) {
    Unit table = test::SmallUnitTable();
    Log::Capture capture;
    std::string path = (std::filesystem::temp_directory_path() / "meadow-no-such-units.json").string();
    EXPECT_FALSE(table.LoadFromFile(path));
    EXPECT_TRUE(capture.Contains(path));
    EXPECT_EQ(table.Count(), 4);
}

}  // namespace
}  // namespace meadow
