// The currency exchange's amounts and the settings panel's switches and its
// way to the language panel.
#include "core/ApplicationManager.h"
#include "core/GameConfig.h"
#include "core/UILanguageManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "panels/EconomyTestSupport.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

using ExchangeTest = EconomyTest;

// Each case starts a fresh economy and replays its steps as button presses, checking the shown
// amount, its price in coins and whether the balance covers it after each one. Going past the
// balance is allowed, but exchanging there changes nothing.
TEST_F(ExchangeTest, AmountsFollowTheCoinsAtTenThousandAUnit) {
    struct Step {
        const char* action;  // "open", "min", "minus", "plus", "max", "exchange"
        double amount;       // the amount shown after it
        bool affordable;
    };
    struct Case {
        double coins;
        std::vector<Step> steps;
        double coinsAfter, cocaAfter;
    };
    // One unit costs 10 000 coins and only whole units count. With 25 000 the maximum is 2, and a
    // third unit would cost 30 000, so it shows as unaffordable. With 30 000, buying 2 leaves 10
    // 000 and the amount returns to 1; after spending all 2.5e6 it returns to 0. Zero costs
    // nothing, so it counts as affordable even with 9 000 coins.
    const Case cases[] = {
        {25000,
         {{"open", 1, true}, {"max", 2, true}, {"plus", 3, false}, {"exchange", 3, false}, {"minus", 2, true},
          {"minus", 1, true}, {"minus", 0, true}, {"minus", 0, true}},
         25000, 0},
        {9000, {{"open", 0, true}, {"plus", 1, false}, {"exchange", 1, false}}, 9000, 0},
        {2.5e6, {{"open", 1, true}, {"max", 250, true}, {"exchange", 0, true}}, 0, 250},
        {30000, {{"open", 1, true}, {"plus", 2, true}, {"exchange", 1, true}}, 10000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // The player's balances are static and outlive the engine, so they are zeroed here.
        // Otherwise the 250 bought in the third case would still be there in the fourth, which
        // expects 2.
        ResetEngine();
        PlayerData::Coca = 0;
        PlayerData::CocaUnit = 0;
        SetCoins(c.coins);
        StartEconomy();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            std::string a = s.action;
            if (a == "open") coca->EnableHud();
            if (a == "min") coca->MinValue();
            if (a == "minus") coca->MinusValue();
            if (a == "plus") coca->PlusValue();
            if (a == "max") coca->MaxValue();
            if (a == "exchange") coca->ExchangeValue();
            // Value and unit are joined into one plain number first, so the check does not depend
            // on how the panel splits them.
            EXPECT_NEAR(Plain(coca->_ExchangeValue, coca->_ExchangeUnit), s.amount, 1e-9);
            EXPECT_NEAR(Plain(coca->_Coin, coca->_CoinUnit), s.amount * 10000, 1e-6);
            EXPECT_EQ(coca->IsAffordable(), s.affordable);
        }
        EXPECT_NEAR(CoinsNow(), c.coinsAfter, 1e-6);
        EXPECT_NEAR(CocaNow(), c.cocaAfter, 1e-9);
        // The stored text must match the balance in memory after refused exchanges too, where "0"
        // is the default for an absent key.
        EXPECT_EQ(PlayerPrefs::GetString("PlayerCoca", "0"), PlayerData::DoubleToText(PlayerData::Coca));
    }
}

TEST_F(ExchangeTest, TheMaximumIsShownInNormalForm) {
    // 5e9 / 10 000 is 500 000 units, which normal form writes as 500 with unit 1, the thousands.
    SetCoins(5e9);  // 500 000 units
    StartEconomy();
    coca->EnableHud();
    coca->MaxValue();
    EXPECT_EQ(coca->_ExchangeUnit, 1);
    EXPECT_NEAR(coca->_ExchangeValue, 500, 1e-9);
    EXPECT_TRUE(coca->IsAffordable());
    coca->ExchangeValue();
    EXPECT_NEAR(CocaNow(), 5e5, 1e-6);
    EXPECT_NEAR(CoinsNow(), 0, 1e-3);
}

using SettingsTest = EconomyTest;

TEST_F(SettingsTest, SwitchesAreStoredAtOnceAndTheLanguageButtonHandsOver) {
    StartEconomy();
    ApplicationManager* app = ApplicationManager::Instance();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(MergeHooks::openSettings && MergeHooks::openSettings());
    EXPECT_EQ(app->CurrentDialog(), settings);
    EXPECT_FALSE(game->_IsTouchReady);

    // The default passed to GetInt is the opposite of the value expected, so a switch that stored
    // nothing would fail here instead of passing by default.
    settings->SetSound();
    EXPECT_EQ(PlayerPrefs::GetInt("IsSoundOn", 1), 0);
    EXPECT_FALSE(Contains::IsSoundOn());
    settings->SetMusic();
    settings->SetMusic();
    EXPECT_EQ(PlayerPrefs::GetInt("IsMusicOn", 0), 1);
    settings->SetSound();
    EXPECT_TRUE(Contains::IsSoundOn());

    // Without a language panel the button only sounds.
    settings->OpenLanguage();
    EXPECT_EQ(app->CurrentDialog(), settings);

    // With one, it takes over the slot and the settings close (and give back the field's touch on the way).
    Canvas* canvas = UIFactory::CreateCanvas("Languages");
    UILanguageManager::Build(canvas->gameObject());
    Frames(1);
    ASSERT_NE(UILanguageManager::Instance(), nullptr);
    settings->OpenLanguage();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(app->CurrentDialog(), UILanguageManager::Instance());
    // Closing the language panel empties the dialog slot and does not bring the settings back.
    UILanguageManager::Instance()->DisableHud();
    EXPECT_EQ(app->CurrentDialog(), nullptr);
    EXPECT_TRUE(game->_IsTouchReady);
}

TEST_F(SettingsTest, OnlyWebLinksAreOpened) {
    std::vector<std::string> opened;
    // The handler records links in place of opening them. It holds a reference to a local vector,
    // so it is cleared before the test returns.
    UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    StartEconomy();
    settings->_TwitterFanpage = "https://example.com/meadow";
    settings->_FacebookFanpage = "file:///etc/passwd";
    settings->OpenTwitterFanpage();
    settings->OpenFacebookFanpage();
    // In turn: a script scheme, a space in the host, text shaped like a command option, and a
    // trailing line break after a valid scheme.
    for (const char* bad : {"javascript:alert(1)", "https://a b", "--help", "http://x\n"})
        EXPECT_FALSE(SettingManager::IsWebLink(bad)) << bad;
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/meadow"});
    UrlOpener::SetHandler(nullptr);
}

}  // namespace
}  // namespace meadow
