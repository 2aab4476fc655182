/*
 * Checks the localization facility by itself on small tables in a scratch folder. ChangeLanguage
 * reads the table of a language together with its area tables, replaces the current texts if all
 * of them load, and then calls the listeners; on failure the old texts stay and nobody is called.
 * The static CheckData goes over the same files without a language being loaded and returns one
 * line per problem. Tests overwrite single files from SetUp to bring about the case they need.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "localization/LocalizationTestSupport.h"
#include "platform/device/Localization.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

using testing_l10n::ScratchDir;

// A data folder with two small, sound tables.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        dir.Write("localization/languages.json", R"(["en", "fr"])");
        // The two tables use the same placeholders in a different order, which counts as sound:
        // translations may move them about.
        dir.Write("localization/en.json", R"({"Text_hello": "Hello", "Text_score": "Score: {0:G} of {1}"})");
        dir.Write("localization/fr.json", R"({"Text_hello": "Bonjour", "Text_score": "{1} : {0:G}"})");
        dir.Write("Config/LocalizeXML.xml",
                  "<language><English><ok>OK</ok></English><Japanese><ok>はい</ok></Japanese></language>");
    }
    void TearDown() override { Log::SetQuiet(false); }

    // Looks for a part of a line, so an expectation can leave out the rest of the wording.
    bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }

    ScratchDir dir;
};

TEST_F(LocalizationTest, ChangeLoadsTableAndNotifiesEachListenerOnce) {
    Localization l10n(dir.Path());
    ASSERT_TRUE(l10n.LoadAvailableLanguages());
    EXPECT_EQ(l10n.AvailableLanguages(), (std::vector<std::string>{"en", "fr"}));

    int first = 0, second = 0;
    std::string seen;
    l10n.AddListener([&] {
        ++first;
        seen = l10n.Get("Text_hello");  // the new table is in place when listeners run
    });
    // The token is the handle for removing this listener later.
    const Localization::Token token = l10n.AddListener([&] { ++second; });

    ASSERT_TRUE(l10n.ChangeLanguage("fr"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(seen, "Bonjour");
    EXPECT_EQ(l10n.CurrentLanguage(), "fr");

    l10n.RemoveListener(token);
    ASSERT_TRUE(l10n.ChangeLanguage("en"));
    EXPECT_EQ(first, 2);
    // The second change reaches the first listener (1 to 2) but not the removed one, which stays
    // at 1.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(l10n.Get("Text_score"), "Score: {0:G} of {1}");
}

TEST_F(LocalizationTest, ListenerRemovedDuringNotificationIsNotCalled) {
    Localization l10n(dir.Path());
    int later = 0;
    Localization::Token laterToken = 0;
    // Captured by reference, since laterToken gets its value on the next line, after this listener
    // was added. The first listener removes the second in the middle of the round, so the round
    // must not go on from a list fixed at its start.
    l10n.AddListener([&] { l10n.RemoveListener(laterToken); });
    laterToken = l10n.AddListener([&] { ++later; });
    ASSERT_TRUE(l10n.ChangeLanguage("en"));
    EXPECT_EQ(later, 0);
    EXPECT_EQ(l10n.ListenerCount(), 1u);
}

TEST_F(LocalizationTest, MissingOrBrokenLanguageKeepsPreviousTextsAndLogs) {
    // The comma before the closing brace makes this table invalid JSON.
    dir.Write("localization/de.json", R"({"Text_hello": "Hallo",})");
    Localization l10n(dir.Path());
    ASSERT_TRUE(l10n.ChangeLanguage("fr"));
    int notified = 0;
    l10n.AddListener([&] { ++notified; });

    // The codes stand for a table that does not exist, one that does not parse, a path that would
    // lead to the existing en.json, and an empty code. The path is refused although the file is
    // there.
    for (const char* code : {"xx", "de", "../localization/en", ""}) {
        Log::Capture capture;
        EXPECT_FALSE(l10n.ChangeLanguage(code)) << code;
        EXPECT_TRUE(capture.Contains(std::string("Failed to load language: ") + code)) << code;
        EXPECT_EQ(l10n.CurrentLanguage(), "fr");
        EXPECT_EQ(l10n.Get("Text_hello"), "Bonjour");
    }
    // Four failed changes and no call: listeners hear of completed changes alone.
    EXPECT_EQ(notified, 0);
}

TEST_F(LocalizationTest, MissingKeyGivesEmptyTextWithWarning) {
    Localization l10n(dir.Path());
    ASSERT_TRUE(l10n.ChangeLanguage("en"));
    Log::Capture capture;
    EXPECT_EQ(l10n.Get("Text_nothing"), "");
    EXPECT_TRUE(capture.Contains("Text_nothing"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST_F(LocalizationTest, MissingLanguageListLogsTheError) {
    // The tables themselves stay in place, so the error comes from the missing list.
    dir.Remove("localization/languages.json");
    Localization l10n(dir.Path());
    Log::Capture capture;
    EXPECT_FALSE(l10n.LoadAvailableLanguages());
    EXPECT_TRUE(capture.Contains("Could not load available languages! No such file!"));
    EXPECT_TRUE(l10n.AvailableLanguages().empty());
}

TEST_F(LocalizationTest, PlaceholdersIgnoreEscapedBracesAndKeepFormats) {
    // {0:G} is kept with its format and given once although it occurs twice, {{2}} is an escaped
    // brace pair, and {note} has no number. That leaves {0:G} and {1}.
    EXPECT_EQ(Localization::Placeholders("x{0:G}/{1} {0:G} {{2}} {note}"), (std::vector<std::string>{"{0:G}", "{1}"}));
    EXPECT_TRUE(Localization::Placeholders("no slots {").empty());
}

TEST_F(LocalizationTest, CheckDataIsQuietOnSoundData) {
    // The second argument lists keys that the tables must hold, in addition to the comparison with
    // English.
    EXPECT_EQ(Localization::CheckData(dir.Path(), {"Text_hello"}), std::vector<std::string>{});
}

TEST_F(LocalizationTest, CheckDataNamesEveryProblem) {
    // The list and the files disagree in both directions: "ja" is listed without a file, and
    // ko.json below exists without being listed.
    dir.Write("localization/languages.json", R"(["en", "fr", "de", "ja"])");
    dir.Write("localization/fr.json", R"({"Text_hello": "", "Text_score": "{0} points", "Text_extra": "x"})");
    dir.Write("localization/de.json", "{\n  \"Text_hello\": \"Hallo\"\n  \"Text_score\": \"{0:G} {1}\"\n}");
    dir.Write("localization/ko.json", R"({"Text_hello": 3, "Text_score": "{0:G} {1}", "Text_hello": "x"})");
    dir.Write("Config/LocalizeXML.xml", "<language><English><ok>OK</ok><no>No</no></English><Japanese><ok>はい</ok></Japanese>");

    // Text_needed is in none of the tables, so even en.json, the measure for the others, is
    // reported for it.
    const std::vector<std::string> lines = Localization::CheckData(dir.Path(), {"Text_hello", "Text_needed"});
    EXPECT_TRUE(Has(lines, "localization/fr.json: Text_hello is empty"));
    EXPECT_TRUE(Has(lines, "localization/fr.json: Text_score has placeholders {0} where en.json has {0:G} {1}"));
    EXPECT_TRUE(Has(lines, "localization/fr.json: Text_extra is not in en.json"));
    EXPECT_TRUE(Has(lines, "localization/en.json: missing key Text_needed"));
    EXPECT_TRUE(Has(lines, "localization/fr.json: missing key Text_needed"));
    EXPECT_TRUE(Has(lines, "localization/de.json: parse error at line 3, column 14: syntax error"));
    EXPECT_TRUE(Has(lines, "localization/ja.json: missing (listed in"));
    EXPECT_TRUE(Has(lines, "localization/ko.json: not listed in localization/languages.json"));
    EXPECT_TRUE(Has(lines, "localization/ko.json: Text_hello is not a text"));
    EXPECT_TRUE(Has(lines, "localization/ko.json: duplicate key Text_hello"));
    EXPECT_TRUE(Has(lines, "Config/LocalizeXML.xml: malformed XML at line 1"));
    // Lines name files relative to the data folder, so its own path must not show up in them.
    for (const std::string& line : lines) EXPECT_EQ(line.find(dir.Path()), std::string::npos) << line;
}

TEST_F(LocalizationTest, CheckDataComparesSecondTableNodesWithEnglish) {
    dir.Write("Config/LocalizeXML.xml",
              "<language><English><ok>OK</ok><no>No</no></English><Japanese><ok>はい</ok><yes>Y</yes></Japanese>"
              "<Arabic><ok></ok><no>لا</no></Arabic></language>");
    const std::vector<std::string> lines = Localization::CheckData(dir.Path());
    // The whole list is compared, so the order of the lines counts and nothing more may be
    // reported; Arabic/no is present and filled and gives no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Config/LocalizeXML.xml: Japanese lacks no",
                                               "Config/LocalizeXML.xml: Japanese/yes is not in English",
                                               "Config/LocalizeXML.xml: Arabic/ok is empty"}));
}

TEST_F(LocalizationTest, AreaTablesJoinTheLanguageAndAreCheckedOnTheirOwn) {
    // A subfolder of localization is an area with its own table per language. Its keys are looked
    // up like those of the main table, without naming the area.
    dir.Write("localization/jump/en.json", R"({"Text_jump": "Jump {0}"})");
    dir.Write("localization/jump/fr.json", R"({"Text_jump": "Saute {0}"})");
    Localization l10n(dir.Path());
    ASSERT_TRUE(l10n.LoadAvailableLanguages());
    ASSERT_TRUE(l10n.ChangeLanguage("fr"));
    EXPECT_EQ(l10n.Get("Text_hello"), "Bonjour");
    EXPECT_EQ(l10n.Get("Text_jump"), "Saute {0}");
    // A required key may be in the main table or in an area table; Text_jump is found in the
    // latter.
    EXPECT_EQ(Localization::CheckData(dir.Path(), {"Text_hello", "Text_jump"}), std::vector<std::string>{});

    // A broken area table keeps the language that was loaded.
    dir.Write("localization/jump/en.json", R"({"Text_jump": "Jump", "Text_hello": "Hi")");
    // The main English table is sound and just the area table lacks its closing brace, yet the
    // whole change is refused, so the texts never mix two languages.
    EXPECT_FALSE(l10n.ChangeLanguage("en"));
    EXPECT_EQ(l10n.CurrentLanguage(), "fr");

    dir.Write("localization/jump/en.json", R"({"Text_jump": "Jump {0}", "Text_hello": "Hi"})");
    dir.Write("localization/jump/fr.json", R"({"Text_jump": "Saute", "Text_more": "x"})");
    const std::vector<std::string> lines = Localization::CheckData(dir.Path());
    EXPECT_TRUE(Has(lines, "localization/jump/en.json: Text_hello is also in localization/en.json"));
    // An area table is measured against the English table of the same area: Text_hello is in the
    // main fr.json, but that does not count here.
    EXPECT_TRUE(Has(lines, "localization/jump/fr.json: missing key Text_hello"));
    EXPECT_TRUE(Has(lines, "localization/jump/fr.json: Text_more is not in localization/jump/en.json"));
    // "Saute" has lost its {0}; an empty set of placeholders is written as "none".
    EXPECT_TRUE(Has(lines, "localization/jump/fr.json: Text_jump has placeholders none where"));
}

}  // namespace
}  // namespace meadow
