/*
 * Checks what player data keeps across a save and a load. The usual path is to set PlayerData's
 * static fields or raw PlayerPrefs keys, call a saver, then Reload and compare, so that the values
 * come from storage. Animal levels travel separately, from the CollectAnimalLevels hook through
 * SaveAnimalData into an XML file whose text is also compared directly. The later tests disturb
 * the writing itself, with a blocked temporary name and with a writer killed between or during
 * saves.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Helper.h"
#include "core/PlayerData.h"
#include "core/XmlManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/FreshSave.h"
#include "support/KilledWriter.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

// A fresh data folder and preference store per test.
class SaveTest : public ::testing::Test {
protected:
    // The frozen time makes date stamps exact, so tests can expect "03/14/2026 09:26:53" as text.
    void SetUp() override { Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 26, 53).ms); }
    void TearDown() override { Clock::Unfreeze(); }
    FreshSave save;
    // A reference into save, so save must stay declared before it: members are initialised in
    // declaration order.
    fs::path& dir = save.dir;
    std::string AnimalFile() const { return (dir / "animaldata.xml").string(); }
    // A file that cannot be opened reads as an empty string, so a check that some text is absent
    // also passes when there is no file.
    std::string ReadFile(const std::string& p) const {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Reload() { save.Restart(); }
    Engine engine;
};

TEST_F(SaveTest, FreshInstallLoadsTheDefaultsAndStampsTheEndlessDay) {
    PlayerData::Load();
    EXPECT_EQ(PlayerData::Coins, 20000);
    EXPECT_EQ(PlayerData::CoinUnit, 0);
    EXPECT_EQ(PlayerData::Level, 1);
    EXPECT_EQ(PlayerData::LastLevelUnlocked, 1);
    EXPECT_EQ(PlayerData::_LastNumberTurnSpin, 3);
    EXPECT_EQ(PlayerData::endlessCount, 3);
    EXPECT_EQ(PlayerData::relifeCount, 1);
    EXPECT_EQ(PlayerData::curLevel, 1);
    EXPECT_EQ(PlayerData::_LastTimeSpinLucky, "01/01/2000");
    EXPECT_EQ(PlayerPrefs::GetString("KeyEndlessTime"), "03/14/2026 09:26:53");
    EXPECT_EQ(PlayerData::TutorialId.size(), size_t(PlayerData::TutorialCount));
    // The empty animal list is written at once.
    EXPECT_TRUE(PlayerData::animalData.l_animalData.empty());
    // The self-closing tag is the form of a list with no nodes.
    EXPECT_NE(ReadFile(AnimalFile()).find("<datalist />"), std::string::npos);
}

TEST_F(SaveTest, BalanceSaversWriteOnlyWhenTheChangeIsBigEnough) {
    PlayerData::Load();
    PlayerData::Coins = 1234.2;
    PlayerData::SaveCoins();
    ASSERT_EQ(PlayerPrefs::GetString("PlayerCoins"), "1234.2");
    PlayerData::Coins = 1234.9;
    // 1234.2 and 1234.9 both truncate to 1234, so the stored text stays behind the field in
    // memory.
    PlayerData::SaveCoins();  // same integer part: nothing written
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCoins"), "1234.2");
    PlayerData::SaveCoins3f();  // differs by 0.001 or more
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCoins"), "1234.9");
    // A unit change writes the pair together, even with an equal integer mantissa.
    PlayerData::Coins = 1234.5;
    // The mantissa still truncates to 1234 here, so only the changed unit can cause this write.
    PlayerData::CoinUnit = 1;
    PlayerData::SaveCoins();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCoins"), "1234.5");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerCoinsUnit"), 1);
}

TEST_F(SaveTest, TamperedValuesFallBackToDefaultsOrClampWithALogLine) {
    // One damaged preference. A non-null text is stored as a string; otherwise number is stored as
    // an int.
    struct Case {
        const char* key;
        const char* text;  // string keys
        int number;        // int keys when text is null
    };
    const Case cases[] = {
        {"PlayerCoins", "lots", 0},        {"PlayerCoca", "NaN", 0},         {"PlayerCoinsUnit", nullptr, -5},
        {"ShopTotalBuyTimeSaved", nullptr, 2000000000}, {"PlayerLevelUnlocked", nullptr, 99},
        {"PlayerTime", nullptr, -1},        {"PlayerTimeOnline", "yesterday", 0},
    };
    for (const Case& c : cases) {
        if (c.text) PlayerPrefs::SetString(c.key, c.text);
        else PlayerPrefs::SetInt(c.key, c.number);
    }
    // Capturing has to start before Reload, because the warnings counted below are logged while
    // the values load.
    Log::Capture log;
    Reload();
    EXPECT_EQ(PlayerData::Coins, 20000);
    EXPECT_EQ(PlayerData::Coca, 0);
    EXPECT_EQ(PlayerData::CoinUnit, 0);
    // The stored count of 2000000000 is cut to 45 entries, so a damaged count cannot size the
    // list.
    EXPECT_EQ(PlayerData::ShopItemProfitPercent.size(), 45u);
    // 99 is above the range and is clamped to its upper end, while the unreadable balances above
    // go back to their defaults.
    EXPECT_EQ(PlayerData::LastLevelUnlocked, 30);
    EXPECT_EQ(PlayerData::TotalTimeSpeedUp, 0);
    // An unreadable time becomes now and is written back.
    EXPECT_EQ(PlayerData::_LastTimeOnline, "03/14/2026 09:26:53");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerTimeOnline"), "03/14/2026 09:26:53");
    // One line per damaged key; the coin pair counts once.
    EXPECT_EQ(log.Count(LogLevel::Warning), int(std::size(cases)) - 1);
}

TEST_F(SaveTest, BalanceTextIsInvariantAndReadsADecimalComma) {
    double v = 0;
    // The comma is accepted as a decimal separator on reading only; DoubleToText below writes a
    // point.
    EXPECT_TRUE(PlayerData::TextToDouble("1234,5", v));
    EXPECT_EQ(v, 1234.5);
    EXPECT_FALSE(PlayerData::TextToDouble("-3", v));
    EXPECT_FALSE(PlayerData::TextToDouble("Infinity", v));
    // The sum is not exactly 0.3 in binary, and all 17 digits are needed for the text to read back
    // as the same double.
    EXPECT_EQ(PlayerData::DoubleToText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_TRUE(PlayerData::TextToDouble(PlayerData::DoubleToText(0.1 + 0.2), v));
    EXPECT_EQ(v, 0.1 + 0.2);
}

TEST_F(SaveTest, PurchaseCountsGrowTheListAndReadBack) {
    PlayerData::Load();
    // Writing index 5 of an empty list grows it to six entries, with zeros in 0..4.
    PlayerData::SaveItemProfitCoefficient(5, 2);
    EXPECT_EQ(PlayerData::ShopItemProfitPercent, (std::vector<int>{0, 0, 0, 0, 0, 2}));
    // This key holds the length of the list, 6, and not the number of purchases, which is 2.
    EXPECT_EQ(PlayerPrefs::GetInt("ShopTotalBuyTimeSaved"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("ShopBuyTimeItem-5"), 2);
    // The filled-in entries get no key of their own, so the load after Reload must read a missing
    // key as 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("ShopBuyTimeItem-4"));
    PlayerData::SaveItemProfitCoefficient(-1, 9);  // ignored
    Reload();
    EXPECT_EQ(PlayerData::ShopItemProfitPercent, (std::vector<int>{0, 0, 0, 0, 0, 2}));
    // Index 9 lies past the six entries and counts as no purchases.
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(9), 0);
    EXPECT_EQ(PlayerData::LoadItemMoving(3, 4), -1);
}

TEST_F(SaveTest, GenericAccessFollowsTheTypeRules) {
    PlayerData::Save<double>("X", 1.5);
    // The key exists but holds a value saved as a double, so reading it as an int gives the
    // caller's default.
    EXPECT_EQ(PlayerData::Read<int>("X", 7), 7);
    EXPECT_FLOAT_EQ(PlayerData::Read<float>("X", 0), 1.5f);
    PlayerData::Save<bool>("B", true);  // not a stored type: nothing written
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    // Reading as double gives the default 2.0 although 1.5 was saved under this key; the float
    // read above is the one that returns it.
    EXPECT_EQ(PlayerData::Read<double>("X", 2.0), 2.0);
}

TEST_F(SaveTest, AnimalFileHasTheSerializerFormAndRoundTrips) {
    PlayerData::Load();
    // SaveAnimalData asks this hook for the current levels. The repeated 3 shows that duplicates
    // and order are kept.
    PlayerData::CollectAnimalLevels = [](std::vector<int>& out) { out = {3, 3, 7}; };
    PlayerData::SaveAnimalData();
    // The hook is static and would outlive this test, so it is cleared once the save is done.
    PlayerData::CollectAnimalLevels = nullptr;
    // Compared character for character: attribute order, two-space indents and no line break after
    // the closing tag.
    const std::string want =
        "<animaldata xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
        "  <datalist>\n"
        "    <animalnode>3</animalnode>\n"
        "    <animalnode>3</animalnode>\n"
        "    <animalnode>7</animalnode>\n"
        "  </datalist>\n"
        "</animaldata>";
    EXPECT_EQ(ReadFile(AnimalFile()), want);
    Reload();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3, 3, 7}));
}

TEST_F(SaveTest, DamagedAnimalFileGivesAnEmptyListAndIsKeptAside) {
    // The temporary stream closes at the end of the statement, so the cut-off text is on disk
    // before Load reads it.
    std::ofstream(AnimalFile()) << "<animaldata><datalist><animalnode>3</anim";
    Log::Capture log;
    PlayerData::Load();
    EXPECT_TRUE(PlayerData::animalData.l_animalData.empty());
    EXPECT_TRUE(fs::exists(AnimalFile() + ".bad"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Out-of-range levels in a readable file are clamped.
    std::ofstream(AnimalFile(), std::ios::trunc)
        << "<animaldata><datalist><animalnode>0</animalnode><animalnode>99</animalnode></datalist></animaldata>";
    // Reads only the animal file again. Level 0 is raised to 1 and 99 is lowered to 30.
    PlayerData::LoadAnimalData();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{1, 30}));
}

TEST_F(SaveTest, FullSaveWritesQuitZeroAndSurvivesReload) {
    PlayerData::Load();
    // Starts at 1 so that the 0 checked below must have been written by Save.
    PlayerPrefs::SetInt("Quit", 1);
    PlayerData::Coins = 5.5;
    PlayerData::CoinUnit = 2;
    PlayerData::Diamonds = 42;
    PlayerData::Level = 4;
    PlayerData::Coca = 0.75;  // a fractional gain of the exchange currency
    PlayerData::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("Quit"), 0);
    Reload();
    EXPECT_EQ(PlayerData::Coins, 5.5);
    EXPECT_EQ(PlayerData::CoinUnit, 2);
    EXPECT_EQ(PlayerData::Diamonds, 42);
    EXPECT_EQ(PlayerData::Level, 4);
    EXPECT_EQ(PlayerData::Coca, 0.75);
}

TEST_F(SaveTest, AnimalSaveThatFailedIsWrittenByTheNextSave) {
    PlayerData::Load();  // writes the empty list
    std::vector<int> levels{3, 5};
    PlayerData::CollectAnimalLevels = [&](std::vector<int>& out) { out = levels; };
    // The write fails (its temporary name is taken by a folder), then the store recovers.
    fs::path file = AnimalFile();
    // A folder cannot be opened as a file for writing, so the save fails before it can replace the
    // animal file.
    fs::create_directory(fs::path(file.string() + ".tmp"));
    PlayerData::SaveAnimalData();
    EXPECT_EQ(ReadFile(file.string()).find("<animalnode>"), std::string::npos);
    fs::remove(fs::path(file.string() + ".tmp"));
    // If the failed attempt had been remembered as saved, this call would see an unchanged list
    // and skip the write.
    PlayerData::SaveAnimalData();  // the same list: must not count as already written
    EXPECT_NE(ReadFile(file.string()).find("<animalnode>5</animalnode>"), std::string::npos);
}

TEST_F(SaveTest, FullSaveKeepsAFractionalCoinGain) {
    PlayerData::Load();
    PlayerData::Coins = 1.2;
    PlayerData::CoinUnit = 3;
    PlayerData::SaveCoins();
    PlayerData::Coins = 1.9;  // the gain of 0.7 of a unit stays in the same integer mantissa
    // SaveCoins would skip 1.9 after 1.2, as both truncate to 1; the full save must write it
    // regardless.
    PlayerData::Save();       // quit
    Reload();
    EXPECT_EQ(PlayerData::Coins, 1.9);
    EXPECT_EQ(PlayerData::CoinUnit, 3);
}

TEST_F(SaveTest, KillDuringAnimalSavesNeverLeavesAHalfFile) {
    PlayerData::Load();
    // Closed before the run because the writer's first callback opens the store itself; it is
    // opened again below for the check.
    PlayerPrefs::Close();
    // Saves lists of growing length until killed, a few dozen saves in.
    std::vector<int> levels;
    test::KilledWriter run = test::KilledWriter::Run(
        1, 40, 0,
        [&] {
            PlayerPrefs::Open(dir.string());
            PlayerData::CollectAnimalLevels = [&](std::vector<int>& out) { out = levels; };
            return true;
        },
        [&](int n) {
            // Levels cycle through 1..30 (n = 29 gives 30, n = 30 gives 1), so each value is valid
            // and a failed read can only mean a damaged file.
            levels.push_back(1 + n % 30);
            // Starting over after 60 entries makes the file shrink as well as grow.
            if (levels.size() > 60) levels.clear();
            PlayerData::SaveAnimalData();
            return true;
        });
    ASSERT_TRUE(run.killed);
    PlayerPrefs::Open(dir.string());
    S_AnimalData record;
    std::string text;
    ASSERT_TRUE(AtomicFile::ReadAll(AnimalFile(), text));
    // Which save came last is unknown, so the test asks only that the file parses as a whole; the
    // text is printed if it does not.
    EXPECT_TRUE(XmlUtil::Deserialize(text, record)) << text;
}

}  // namespace
}  // namespace meadow
