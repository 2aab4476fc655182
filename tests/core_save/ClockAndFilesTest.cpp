// Clock jumps against the stored moments, and damaged or hostile save and
// content files: what loads, what is refused and what the log says about it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/Helper.h"
#include "core/LanguageEnums.h"
#include "core/PlayerData.h"
#include "core/Unit.h"
#include "merge/DiamondManager.h"
#include "platform/device/Localization.h"
#include "platform/device/Settings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "storage/StorageTestSupport.h"
#include "support/FreshSave.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kHour = 3600 * 1000;
constexpr int64_t kDay = 24 * kHour;

class ClockAndFilesTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 26, 53).ms); }
    void TearDown() override {
        Clock::Unfreeze();
        Settings::Reset();
    }
    static std::string Now() { return Helper::GetUtcTimeString(); }
    static std::string At(int64_t fromNowMs) { return DateTime::FromMs(Clock::UtcNowMs() + fromNowMs).ToText(); }
    FreshSave save;
};

// The daily gift's rule (24 hours since the last, once per day): a clock set
// ahead pays once, and going back never blocks the gift nor pays a day twice.
TEST_F(ClockAndFilesTest, DailyGiftPaysOncePerDayWhateverTheClockDoes) {
    auto take = [] { return PlayerData::TakeNewDay("Key_VIPCoins", "Key_VIPCoinsDay", true); };
    PlayerPrefs::SetString("Key_VIPCoins", At(-2 * kDay));
    EXPECT_TRUE(take());
    EXPECT_FALSE(take());
    struct Step {
        int64_t moveMs;
        bool pays;
    };
    const Step steps[] = {
        {+30 * kDay, true},    // ahead a month: one gift, not thirty
        {-30 * kDay, false},   // back to today: nothing, and no wait until the future date
        {+1 * kDay, true},     // the next real day pays
        {-1 * kDay, false},    // back and forth between two days ...
        {+1 * kDay, false},    // ... pays that day only once
        {+1 * kDay, true},
    };
    for (const Step& s : steps) {
        Clock::Advance(s.moveMs);
        SCOPED_TRACE(Now());
        EXPECT_EQ(take(), s.pays);
        DateTime stamp;
        ASSERT_TRUE(DateTime::TryParse(PlayerPrefs::GetString("Key_VIPCoins"), stamp));
        EXPECT_LE(stamp.ms, Clock::UtcNowMs());  // never left in the future
    }
}

TEST_F(ClockAndFilesTest, EndlessAllowanceRefillsOnlyOnALaterDay) {
    PlayerData::Load();
    PlayerData::endlessCount = 0;
    PlayerData::endlessTime = "03/13/2026 23:59:59";
    Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 0, 0, 1).ms);
    EXPECT_TRUE(PlayerData::RefreshEndlessAllowance());  // two seconds, but a new day
    EXPECT_EQ(PlayerData::endlessCount, Global::maxEndlessCount);
    struct Step {
        int64_t moveMs;
        bool refills;
    };
    const Step steps[] = {
        {-1 * kDay, false}, {+1 * kDay, false}, {-1 * kDay, false}, {+1 * kDay, false},  // toggling
        {+20 * kDay, true},   // ahead: once
        {-20 * kDay, false},  // back to today: nothing, and nothing blocked either
        {+1 * kDay, true},    // the next day refills as usual
    };
    for (const Step& s : steps) {
        PlayerData::endlessCount = 0;
        Clock::Advance(s.moveMs);
        SCOPED_TRACE(Now());
        EXPECT_EQ(PlayerData::RefreshEndlessAllowance(), s.refills);
        EXPECT_EQ(PlayerData::endlessCount, s.refills ? Global::maxEndlessCount : 0);
    }
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    EXPECT_EQ(PlayerData::endlessCount, Global::maxEndlessCount);
}

TEST_F(ClockAndFilesTest, StampsInTheFutureLoadAsNowAndFreeDiamondsWaitOnce) {
    for (const char* key : {"PlayerTimeSpin", "PlayerTimeWatchAdsFreeDiamonds", "PlayerTimeOnline"})
        PlayerPrefs::SetString(key, At(+400 * kDay));
    PlayerData::Load();
    EXPECT_EQ(PlayerData::_LastTimeSpinLucky, Now());
    EXPECT_EQ(PlayerPrefs::GetString("PlayerTimeWatchAdsFreeDiamonds"), Now());
    EXPECT_EQ(PlayerData::_LastTimeOnline, Now());

    Engine engine;
    auto* shop = GameObject::Create("Shop")->AddComponent<DiamondManager>();
    EXPECT_EQ(shop->RemainingSeconds(), GameConfig::MaxTimeWaitingAdsForFreeDiamonds);
    // Set back during play: one full wait from now, not until the stamp's date.
    PlayerData::_LastTimeWatchAdsForFreeDiamonds = At(+5 * kDay);
    Clock::Advance(GameConfig::MaxTimeWaitingAdsForFreeDiamonds * 1000 / 2);
    EXPECT_EQ(shop->RemainingSeconds(), GameConfig::MaxTimeWaitingAdsForFreeDiamonds);
    Clock::Advance(GameConfig::MaxTimeWaitingAdsForFreeDiamonds * 1000);
    EXPECT_EQ(shop->RemainingSeconds(), 0);
    // A stamp a century old is simply over.
    PlayerData::_LastTimeWatchAdsForFreeDiamonds = "01/01/1900 00:00:00";
    EXPECT_EQ(shop->RemainingSeconds(), 0);
}

TEST_F(ClockAndFilesTest, DamagedBalancePairsResetTogetherAndCountsAreBounded) {
    struct Case {
        const char* text;
        int unit;
        double value;  // loaded
        int loadedUnit;
    };
    const Case cases[] = {
        {"garbage", 5, 20000, 0},     // a mantissa that does not read: not 20000 at unit 5
        {"12.5", -3, 20000, 0},       // a unit that cannot be
        {"Infinity", 2, 20000, 0},
        {"7.5", 201, 7500, 200},      // just past the top unit: the same amount at the top
        {"7.5", INT_MAX, 20000, 0},
        {"999.5", 200, 999.5, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" @ ") + std::to_string(c.unit));
        PlayerPrefs::SetString("PlayerCoins", c.text);
        PlayerPrefs::SetInt("PlayerCoinsUnit", c.unit);
        PlayerPrefs::SetString("PlayerCoca", c.text);
        PlayerPrefs::SetInt("PlayerCocaUnit", c.unit);
        save.Restart();
        EXPECT_EQ(PlayerData::Coins, c.value);
        EXPECT_EQ(PlayerData::CoinUnit, c.loadedUnit);
        EXPECT_EQ(PlayerData::Coca, c.value == 20000 ? 0 : c.value);
        EXPECT_EQ(PlayerData::CocaUnit, c.loadedUnit);
    }
    PlayerPrefs::SetInt("RelifeCount", INT_MAX);
    PlayerPrefs::SetInt("EndlessCount", 999999);
    PlayerPrefs::SetInt("currentlevel", INT_MAX);
    PlayerPrefs::SetInt("JumpRewardx3", -7);
    save.Restart();
    EXPECT_EQ(PlayerData::relifeCount, 1);
    EXPECT_EQ(PlayerData::endlessCount, Global::maxEndlessCount);
    EXPECT_EQ(PlayerData::Read<int>("currentlevel", 0), 1000000);
    EXPECT_EQ(PlayerData::Read<int>("JumpRewardx3", 2), 0);
}

TEST_F(ClockAndFilesTest, AHugeDamagedTextIsQuotedShortAndRewrittenOnce) {
    PlayerPrefs::SetString("PlayerCoins", std::string(50 << 20, '7') + "x");
    PlayerPrefs::SetString("PlayerLanguage", std::string(1 << 20, 'q'));
    {
        Log::Capture log;
        save.Restart();
        ASSERT_GE(log.Count(LogLevel::Warning), 2);
        for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 300u) << line.text.substr(0, 100);
    }
    EXPECT_EQ(PlayerData::DefaultLanguage, "en");
    Log::Capture again;
    save.Restart();
    EXPECT_EQ(again.Count(LogLevel::Warning), 0);
}

TEST_F(ClockAndFilesTest, NonRegularSaveFilesAreRefusedWithOneLineAndNoWait) {
    ASSERT_EQ(::mkfifo((save.dir / "animaldata.xml").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((save.dir / "settings.json").c_str(), 0644), 0);
    Log::Capture log;
    PlayerData::Load();  // would wait for a writer for ever if it opened the FIFO
    Settings::Load();
    EXPECT_TRUE(PlayerData::animalData.l_animalData.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("animaldata.xml is not a regular file"));
    EXPECT_TRUE(log.Contains("not a regular file, refused: " + (save.dir / "settings.json").string()));
    // The next save replaces the FIFO with a real file.
    PlayerData::CollectAnimalLevels = [](std::vector<int>& out) { out = {2}; };
    PlayerData::Save();
    EXPECT_TRUE(AtomicFile::IsRegularFile((save.dir / "animaldata.xml").string()));
}

TEST_F(ClockAndFilesTest, ServiceSettingsOutsideTheirRangeFallBackNamingTheKey) {
    for (const char* bad : {"inf", "1e308", "-5", "nan"}) {
        Settings::Set("houseVideo.cooldownSeconds", bad);
        Log::Capture log;
        EXPECT_EQ(Settings::GetDouble("houseVideo.cooldownSeconds", 5, 0, 3600), 5) << bad;
        EXPECT_TRUE(log.Contains("'houseVideo.cooldownSeconds'")) << bad;
    }
    Settings::Set("houseVideo.cooldownSeconds", "30");
    EXPECT_EQ(Settings::GetDouble("houseVideo.cooldownSeconds", 5, 0, 3600), 30);
}

// Content the game could not use is refused where --check-data and start-up
// read it, with the file and the field named.
TEST_F(ClockAndFilesTest, ContentPastWhatTheGameCanHoldIsRefusedByName) {
    test::TempFolder data;
    fs::copy(std::getenv("MEADOW_DATA_DIR"), data.Path(), fs::copy_options::recursive);
    test::ScopedEnv root("MEADOW_DATA_DIR", data.Path().c_str());
    const std::string items = data / "tables/items.json";
    const std::string original = test::ReadFile(items);
    struct Case {
        std::string from, to, field;
    };
    const Case cases[] = {
        {"\"exp\": ", "\"exp\": 2147483647, \"x\": ", "exp"},
        {"\"unit\": ", "\"unit\": 2147483647, \"y\": ", "unit"},
    };
    for (const Case& c : cases) {
        std::string text = original;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        test::WriteFile(items, text);
        std::string error;
        EXPECT_FALSE(GameTables::Load(error)) << c.field;
        EXPECT_NE(error.find("items.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    test::WriteFile(items, original);
    // One byte that is not UTF-8 in a text table stops start-up by name.
    EXPECT_EQ(Localization::FirstUnreadableTable(data.Path()), "");
    const std::string en = data / "localization/en.json";
    std::string texts = test::ReadFile(en);
    texts.insert(texts.find(": \"") + 3, "\xff");
    test::WriteFile(en, texts);
    EXPECT_EQ(Localization::FirstUnreadableTable(data.Path()).rfind("localization/en.json: ", 0), 0u);
}

TEST_F(ClockAndFilesTest, TheUnitTableIsFoundFromAnyWorkingFolder) {
    test::ScopedEnv root("MEADOW_DATA_DIR", nullptr);
    const fs::path here = fs::current_path();
    fs::current_path("/");
    bool loaded = Unit::LoadGame();
    fs::current_path(here);
    EXPECT_TRUE(loaded);
}

TEST_F(ClockAndFilesTest, GrowingFilesRotateKeepingTheLastOnes) {
    const std::string log = (save.dir / "meadow.log").string();
    for (int run = 1; run <= 5; ++run) {
        test::WriteFile(log, std::string(size_t(100 + run), char('0' + run)));
        EXPECT_TRUE(AtomicFile::Rotate(log, 100, 3));
    }
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(test::ReadFile(log + ".1").size(), 105u);
    EXPECT_EQ(test::ReadFile(log + ".3").size(), 103u);
    EXPECT_FALSE(fs::exists(log + ".4"));
    test::WriteFile(log, "small");
    EXPECT_FALSE(AtomicFile::Rotate(log, 100, 3));
}

TEST_F(ClockAndFilesTest, ClearingTheSaveLeavesTheDefaultsOfAFirstStart) {
    PlayerData::Load();
    PlayerData::_LastTimeSpinLucky = Now();
    PlayerData::DefaultLanguage = "de";
    Engine engine;
    auto* app = GameObject::Create("App")->AddComponent<ApplicationManager>();
    app->ClearPlayerData();
    EXPECT_EQ(PlayerData::_LastTimeSpinLucky, "01/01/2000");
    EXPECT_EQ(PlayerData::_LastTimeWatchAdsForFreeDiamonds, "01/01/2000");
    EXPECT_EQ(PlayerData::_LastTimeOnline, Now());
    EXPECT_EQ(PlayerData::endlessTime, Now());
    EXPECT_EQ(PlayerData::DefaultLanguage, LanguageEnums::GetLanguageDevice());
    EXPECT_EQ(PlayerData::Coins, 20000);
}

}  // namespace
}  // namespace meadow
