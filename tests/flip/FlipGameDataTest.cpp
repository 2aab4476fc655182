// The bottle-flip record: first start, the stored form, repair of damaged or
// incomplete records, and the gem wallet's rules.
#include <climits>
#include <vector>

#include "FlipJump/FlipGameData.h"
#include "FlipTestSupport.h"
#include "platform/engine/Clock.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

using FlipGameDataTest = FlipTest;

// The first call of Instance() finds no stored text, builds a record and saves it at once, which
// is why the key is checked before and after that call.
TEST_F(FlipGameDataTest, AFirstStartCreatesAndStoresAFullRecord) {
    ASSERT_FALSE(PlayerPrefs::HasKey("FlipGameData_save_v001"));
    FlipGameData& d = FlipGameData::Instance();
    EXPECT_EQ(FlipGameData::blockName(), "FlipGameData_save_v001");
    ASSERT_EQ(d.bottlesStates.size(), 34u);
    // 31 is a place in the list, not the stored number of the type; BottlePremium2, for one, is
    // stored as 223.
    EXPECT_EQ(d.bottlesStates[31].bottleType, EBottleType::BottlePremium1);
    for (const BottleStateData& s : d.bottlesStates) {
        EXPECT_EQ(s.isUnlocked, s.bottleType == EBottleType::BottleDefault);
        EXPECT_EQ(s.adsShowed, 0);
    }
    EXPECT_EQ(d.Gems, 0);
    EXPECT_EQ(d.OfflineLevel, 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("FlipGameData_save_v001"));
}

// The text is compared as a whole, so a renamed, moved or added member fails here. FormatLocalTime
// takes a time that is already local: with an offset of -90 minutes the digits stay 00:00:01 and
// the offset is merely written behind them as -01:30.
TEST_F(FlipGameDataTest, TheStoredFormKeepsItsMembersInOrderAndReadsBack) {
    // The offset is in minutes: 12:00 UTC plus 420 minutes gives the 19:00 in the expected text.
    Clock::Freeze(1767268800123, 7 * 60);  // 01/01/2026 12:00:00.123 UTC at +07:00
    FlipGameData d;
    d.bottlesStates = {{EBottleType::BottleDefault, true, 0}, {EBottleType::BottlePremium2, false, 3}};
    d.Gems = 12;
    d.SetCurrentBottle(EBottleType::Bottle1);
    EXPECT_EQ(d.ToJson(),
              "{\"LastDailyActivity\":\"2026-01-01T19:00:00.123+07:00\",\"isDailyUpdateNeeded\":true,\"OfflineLevel\":1,"
              "\"vibroIsOn\":true,\"Gems\":12,\"CurrentLevel\":0,\"GamesPlayed\":0,\"LastMaxReward\":0,"
              "\"ConsentDialogShown\":false,\"AnalyticsConsent\":false,\"AdvertisingConsent\":false,"
              "\"bottlesStates\":[{\"bottleType\":0,\"isUnlocked\":true,\"adsShowed\":0},"
              "{\"bottleType\":223,\"isUnlocked\":false,\"adsShowed\":3}],\"SoundIsOn\":true,\"CurrentBottle\":1}");
    std::string error;
    auto back = FlipGameData::FromJson(d.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), d.ToJson());
    // A whole second drops the fraction.
    EXPECT_EQ(FlipGameData::FormatLocalTime(1000, -90), "1970-01-01T00:00:01-01:30");
}

TEST_F(FlipGameDataTest, AStoredRecordIsRepairedOnLoad) {
    // Bottle30 and BottlePremium2 are missing, an unknown type 99 is there twice.
    std::string states;
    // The stored entries are unlocked with 2 ads shown, so they differ from entries the repair
    // adds, which are locked with 0.
    for (EBottleType t : FlipGameData::AllBottleTypes())
        if (t != EBottleType::Bottle30 && t != EBottleType::BottlePremium2)
            states += "{\"bottleType\":" + std::to_string(int(t)) + ",\"isUnlocked\":true,\"adsShowed\":2},";
    // Of the two entries for type 99 the first one wins, so adsShowed stays 1 and not 5. An
    // unknown type is kept, not dropped.
    states += "{\"bottleType\":99,\"isUnlocked\":true,\"adsShowed\":1},{\"bottleType\":99,\"isUnlocked\":false,\"adsShowed\":5}";
    PlayerPrefs::SetString("FlipGameData_save_v001", "{\"Gems\":7,\"extra\":1,\"bottlesStates\":[" + states + "]}");
    FlipGameData& d = FlipGameData::Instance();
    EXPECT_EQ(d.Gems, 7);
    // 32 known entries, one entry of type 99 and the two missing types appended at the end make
    // 35.
    ASSERT_EQ(d.bottlesStates.size(), 35u);
    EXPECT_EQ(d.bottlesStates[32].bottleType, EBottleType(99));
    EXPECT_EQ(d.bottlesStates[32].adsShowed, 1);
    EXPECT_EQ(d.bottlesStates[33].bottleType, EBottleType::Bottle30);
    EXPECT_EQ(d.bottlesStates[34].bottleType, EBottleType::BottlePremium2);
    EXPECT_FALSE(d.bottlesStates[34].isUnlocked);
    EXPECT_EQ(d.bottlesStates[34].adsShowed, 0);

    // No list at all: a full one.
    FlipGameData::DropInstance();
    PlayerPrefs::SetString("FlipGameData_save_v001", "{\"Gems\":3,\"CurrentBottle\":223}");
    EXPECT_EQ(FlipGameData::Instance().bottlesStates.size(), 34u);
    EXPECT_TRUE(FlipGameData::Instance().IsCurrentBottlePremium());
}

TEST_F(FlipGameDataTest, ADamagedTextIsKeptUnderTheBackupKeyAndReplaced) {
    // One unreadable member is enough to refuse the whole record. In order: a cut-off object, no
    // JSON, an array, a wrong type, an unreadable date, a number too large for a double, and one
    // too large for an int.
    const char* damaged[] = {"{\"Gems\":12", "not json", "[1,2]", "{\"Gems\":\"many\"}", "{\"LastDailyActivity\":\"yesterday\"}",
                             "{\"Gems\":1e999}", "{\"Gems\":18446744073709551615}" /* 2^64 - 1, not -1 */};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Instance() keeps the loaded record, so without this drop the new text would not be read.
        FlipGameData::DropInstance();
        PlayerPrefs::SetString("FlipGameData_save_v001", text);
        FlipGameData& d = FlipGameData::Instance();
        EXPECT_EQ(d.Gems, 0);
        EXPECT_EQ(d.bottlesStates.size(), 34u);
        // The backup holds the latest refused text; each round replaces the one before.
        EXPECT_EQ(PlayerPrefs::GetString(FlipGameData::backupKey()), text);
        std::string error;
        EXPECT_TRUE(FlipGameData::FromJson(PlayerPrefs::GetString("FlipGameData_save_v001"), error)) << error;
    }
    // Tampered values that still parse are made sane.
    FlipGameData::DropInstance();
    PlayerPrefs::SetString("FlipGameData_save_v001", "{\"Gems\":-40}");
    // A negative balance is read as 0.
    EXPECT_EQ(FlipGameData::Instance().Gems, 0);
}

TEST_F(FlipGameDataTest, GemsMoveOnlyByPositiveAmountsWithinTheBalance) {
    FlipGameData& d = FlipGameData::Instance();
    std::vector<std::string> events;
    // The three handlers write to one list, so the order of the events is checked too: first the
    // amount, then the new total.
    d.OnAddGems.Subscribe([&](int n) { events.push_back("add " + std::to_string(n)); });
    d.OnDeductGems.Subscribe([&](int n) { events.push_back("deduct " + std::to_string(n)); });
    d.OnChangeGems.Subscribe([&](int n) { events.push_back("total " + std::to_string(n)); });

    d.AddGems(0);
    d.AddGems(-4);
    EXPECT_TRUE(events.empty());
    d.AddGems(3);
    EXPECT_EQ(events, (std::vector<std::string>{"add 3", "total 3"}));
    events.clear();

    struct Case {
        int amount;
        bool ok;
        int left;
    };
    // The cases run in this order on one balance of 3. Asking for 5, 0 or -2 is refused and
    // changes nothing; taking exactly 3 empties the wallet.
    for (Case c : {Case{5, false, 3}, Case{0, false, 3}, Case{-2, false, 3}, Case{3, true, 0}}) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(d.DeductGems(c.amount), c.ok);
        EXPECT_EQ(d.Gems, c.left);
    }
    // One pair for four calls: refused deductions raise no event.
    EXPECT_EQ(events, (std::vector<std::string>{"deduct 3", "total 0"}));
    // Saved: a new start reads the same balance.
    d.AddGems(INT_MAX);
    // The balance stops at INT_MAX, where a plain addition would overflow a signed int.
    d.AddGems(10);
    EXPECT_EQ(d.Gems, INT_MAX);
    FlipGameData::DropInstance();
    EXPECT_EQ(FlipGameData::Instance().Gems, INT_MAX);
}

TEST_F(FlipGameDataTest, BottleStatesAndTheCurrentBottle) {
    FlipGameData& d = FlipGameData::Instance();
    int changes = 0;
    d.OnCurrentBottleChanged.Subscribe([&] { ++changes; });
    d.SetCurrentBottle(EBottleType::BottleDefault);
    d.SetCurrentBottle(EBottleType::BottleDefault);
    // Choosing the bottle that is already current still raises the event, so listeners must cope
    // with repeats.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(d.IncreaseShowedAdsBottle(EBottleType::Bottle1), 1);
    // Counting an ad for a type without an entry gives 0, while unlocking such a type below does
    // take effect.
    EXPECT_EQ(d.IncreaseShowedAdsBottle(EBottleType(77)), 0);
    d.SetIsUnlockedBottle(EBottleType(77), true);
    EXPECT_TRUE(d.IsBottleUnlocked(EBottleType(77)));
    d.AllUnlockedBottle(false);
    EXPECT_FALSE(d.IsBottleUnlocked(EBottleType::BottleDefault));
}

}  // namespace
}  // namespace meadow
