// Scene-start payouts: the challenge winnings left in the store, and the daily
// diamond gift. Everything is credited when decided, so leaving the scene in
// the next frame loses nothing; damaged or tampered keys pay nothing.
#include <cmath>

#include "core/Helper.h"
#include "core/PlayerData.h"
#include "merge/GameManager.h"
#include "merge/MergeTestSupport.h"
#include "platform/engine/Clock.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

class PayoutsTest : public MergeTest {
protected:
    double Coins() const { return PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit); }
};

TEST_F(PayoutsTest, AFreshSaveGetsTheJumpDiamondsAndTheDailyGiftOnce) {
    PlayerData::Diamonds = 0;
    StartWorld();
    EXPECT_EQ(PlayerData::Diamonds, 2 + 30);
    EXPECT_EQ(PlayerPrefs::GetInt("JumpRewardx3", -1), 0);
    Restart();
    EXPECT_EQ(PlayerData::Diamonds, 32);
    // Not a whole day yet.
    Clock::Advance(23 * 3600000LL);
    Restart();
    EXPECT_EQ(PlayerData::Diamonds, 32);
    Clock::Advance(1 * 3600000LL);
    Restart();
    EXPECT_EQ(PlayerData::Diamonds, 62);
    // A clock set back pays nothing; the stamp counts from now, so the gift is
    // not held back until the date the clock showed before.
    Clock::Advance(-5 * 24 * 3600000LL);
    Restart();
    EXPECT_EQ(PlayerData::Diamonds, 62);
    EXPECT_EQ(PlayerPrefs::GetString("Key_VIPCoins"), Helper::GetUtcTimeString());
    Clock::Advance(24 * 3600000LL);
    Restart();
    EXPECT_EQ(PlayerData::Diamonds, 92);
}

TEST_F(PayoutsTest, ChallengeCoinsAreCreditedAtOnceAndTheKeysCleared) {
    PlayerData::Coins = 0;
    PlayerData::CoinUnit = 0;
    PlayerData::Save<float>("EndlessCoins", 5.0f);
    PlayerData::Save<int>("EndlessCoinUnits", 1);
    PlayerData::Save<float>("Key_flipRewardCoins", 250.0f);
    PlayerData::Save<int>("Key_flipRewardCoinsUnit", 0);
    BuildWorld();
    Frames(1);
    // Nothing waits for the flight: leaving now keeps the coins.
    EXPECT_NEAR(Coins(), 5250, 1e-6);
    EXPECT_EQ(PlayerPrefs::GetFloat("EndlessCoins", -1), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Key_flipRewardCoins", -1), 0.0f);
    ResetEngine();
    BuildWorld();
    Frames(1);
    EXPECT_NEAR(Coins(), 5250, 1e-6);
}

TEST_F(PayoutsTest, TinyDamagedOrTamperedWinningsAreNotPaid) {
    struct Case {
        const char* what;
        float endless;
        int endlessUnit;
        int jump;
        double wantCoins;
        int wantDiamonds;
        bool keyKept;
    };
    const Case cases[] = {
        {"below the payout threshold", 0.00005f, 0, 0, 0, 0, true},
        {"a negative unit", 5.0f, -3, 0, 0, 0, false},
        {"a huge unit", 5.0f, 5000, 0, 0, 0, false},
        {"an infinite amount", INFINITY, 0, 0, 0, 0, false},
        {"too many jump diamonds", 0.0f, 0, 1000000, 0, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        PlayerData::Coins = 0;
        PlayerData::CoinUnit = 0;
        PlayerData::Diamonds = 0;
        PlayerData::Save<int>("Key_firstVIPCoin", 1);
        PlayerData::Save<std::string>("Key_VIPCoins", "03/14/2026 09:00:00");
        PlayerData::Save<float>("EndlessCoins", c.endless);
        PlayerData::Save<int>("EndlessCoinUnits", c.endlessUnit);
        PlayerData::Save<int>("JumpRewardx3", c.jump);
        StartWorld();
        EXPECT_EQ(Coins(), c.wantCoins);
        EXPECT_EQ(PlayerData::Diamonds, c.wantDiamonds);
        if (c.endless != 0.0f) {
            EXPECT_EQ(PlayerPrefs::GetFloat("EndlessCoins", -1) == c.endless, c.keyKept);
        }
    }
}

// Every pending coin pair is read with bounds: a damaged pair is discarded
// and cleared, a sound one is paid and cleared, whoever wrote it.
TEST_F(PayoutsTest, EveryPendingCoinPairIsBoundedAndClearedOnce) {
    struct Case {
        const char* valueKey;
        const char* unitKey;
        float value;
        int unit;
        double wantCoins;
    };
    const Case cases[] = {
        {"Key_flipRewardCoins", "Key_flipRewardCoinsUnit", NAN, 0, 0},
        {"Key_flipRewardCoins", "Key_flipRewardCoinsUnit", 250.0f, 201, 0},
        {"RacingCoin", "RacingUnit", 2e6f, 0, 0},
        {"RacingCoin", "RacingUnit", 3.0f, 1, 3000},
        {"Mode3Coin", "Mode3Unit", 5.0f, -1, 0},
        {"Mode3Coin", "Mode3Unit", 7.0f, 0, 7},
        {"EndlessCoins", "EndlessCoinUnits", -4.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.valueKey) + " " + std::to_string(c.value) + "@" + std::to_string(c.unit));
        ResetEngine();
        PlayerData::Coins = 0;
        PlayerData::CoinUnit = 0;
        PlayerData::Save<int>("Key_firstVIPCoin", 1);
        PlayerData::Save<std::string>("Key_VIPCoins", "03/14/2026 09:00:00");
        PlayerData::Save<int>("JumpRewardx3", 0);
        PlayerData::Save<float>(c.valueKey, c.value);
        PlayerData::Save<int>(c.unitKey, c.unit);
        StartWorld();
        EXPECT_NEAR(Coins(), c.wantCoins, 1e-6);
        // Paid or discarded, the pair is gone from the store (a NaN left there would swallow
        // every later reward added to it).
        EXPECT_EQ(PlayerPrefs::GetFloat(c.valueKey, -1), 0.0f);
        EXPECT_EQ(PlayerPrefs::GetInt(c.unitKey, -1), 0);
        Restart();
        EXPECT_NEAR(Coins(), c.wantCoins, 1e-6);
    }
}

}  // namespace
}  // namespace meadow
