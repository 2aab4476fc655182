// The equipment abilities: their effect on earning and prices, their levels
// from the save, and the timed coin boost across a restart.
#include "core/ActionEventDispatcher.h"
#include "core/DateTime.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "merge/EarningManager.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "panels/EconomyTestSupport.h"
#include "panels/UIEquipmentManager.h"
#include "platform/engine/Clock.h"

namespace meadow {
namespace {

using AbilityId = EquipmentEnums::AbilityId;

class EquipmentTest : public EconomyTest {
protected:
    // The real earning of 100 coins a step (the bonuses applied).
    static double Earned() {
        double value = 100;
        int unit = 0;
        EarningManager::Instance()->GetRealEarning(value, unit);
        return Plain(value, unit);
    }
    void AdvanceClock(double seconds) { Clock::Freeze(Clock::UtcNowMs() + int64_t(seconds * 1000.0)); }
};

TEST_F(EquipmentTest, AbilityLevelsSetTheEarningAndThePrices) {
    // Levels of the shipped table: earn 0.25 / 0.5 / 5.0 at 1 / 2 / 10, discount 0.2 at 4.
    struct Case {
        int earnLevel, discountLevel;
        double earned;       // of 100 coins a step
        double priceFactor;  // of a base price
        const char* earnIcon;
        const char* discountIcon;
    };
    const Case cases[] = {
        {0, 0, 300, 1.0, "x300.00%", "x0.00%"},
        {1, 0, 325, 1.0, "x325.00%", "x0.00%"},
        {2, 4, 350, 0.8, "x350.00%", "x20.00%"},
        {10, 8, 800, 0.6, "x800.00%", "x40.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earnLevel);
        ResetEngine();
        PlayerData::Save<int>("increase_earn_coins", c.earnLevel);
        PlayerData::Save<int>("discount_buy", c.discountLevel);
        PlayerData::LastLevelUnlocked = 2;
        SetCoins(1e9);
        StartEconomy();
        EXPECT_NEAR(Earned(), c.earned, 1e-3);
        EXPECT_EQ(UIEquipmentManager::IconText(AbilityId::IncreaseEarnCoins), c.earnIcon);
        EXPECT_EQ(UIEquipmentManager::IconText(AbilityId::DiscountBuy), c.discountIcon);
        // Level 1 of the test table costs 100 coins; the shop and the quick buy agree.
        ShopItemRow row = shop->ItemRow(0);
        EXPECT_NEAR(Plain(row.price, row.unit), 100 * c.priceFactor, 1e-3);
        game->InitShowCar();
        EXPECT_EQ(PlayerData::ShowCarLv, 1);
        EXPECT_NEAR(Plain(game->_ShowBuyCarPrices, game->_ShowBuyCarPriceUnit), 100 * c.priceFactor, 1e-3);
    }
}

TEST_F(EquipmentTest, SavedLevelsAreClampedToTheTableAndTheFruitStopsAtTheTop) {
    PlayerData::Save<int>("increase_earn_coins", 99);
    PlayerData::Save<int>("discount_buy", -3);
    StartEconomy();
    EquipmentManager* e = EquipmentManager::Instance();
    const EquipmentGroupData& group = e->GetGroupData();
    int top = group.GetMaxLevel(AbilityId::IncreaseEarnCoins);
    EXPECT_EQ(e->GetLevel(AbilityId::IncreaseEarnCoins), top);
    EXPECT_EQ(e->GetLevel(AbilityId::DiscountBuy), 0);
    EXPECT_FLOAT_EQ(e->GetPercents(AbilityId::DiscountBuy), 0.0f);
    // The shop sells the next level only.
    EXPECT_TRUE(e->IsUnlockedToBuy(AbilityId::DiscountBuy, 1));
    EXPECT_FALSE(e->IsUnlockedToBuy(AbilityId::DiscountBuy, 2));

    int posted = 0;
    EventToken token = ActionManagerExtension::RegisterActionEvent(
        game, ActionEnums::ActionID::UpdateEarningCoins, [&](const std::any&) { ++posted; });
    EXPECT_FALSE(e->UpgradeEarnCoinBuff(true));  // already at the top
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(e->UpgradeEarnCoinBuff(false));
    EXPECT_EQ(e->GetLevel(AbilityId::DiscountBuy), 1);
    EXPECT_EQ(PlayerData::Read<int>("discount_buy", 0), 1);
    ActionManagerExtension::RemoveActionEvent(game, ActionEnums::ActionID::UpdateEarningCoins, token);
}

TEST_F(EquipmentTest, TheCoinBoostEndsOnTimeAcrossARestart) {
    StartEconomy();
    GameActionManager* actions = GameActionManager::Instance();
    ASSERT_NE(actions, nullptr);
    EquipmentManager* e = EquipmentManager::Instance();
    actions->SetMultiRewardCoins(60);
    AdvanceClock(30);
    actions->SetMultiRewardCoins(90);
    // Extending never runs past 120 s from the first grant.
    EXPECT_EQ(PlayerData::TotalTimeMultiRewardCoins, GameConfig::MaxTimeMultiRewardCoins);
    EXPECT_EQ(e->RemainingMultiRewardCoins(), 90);
    // The boost strength 3 makes a payout five times the normal one.
    EXPECT_NEAR(Earned(), 300 * 5, 1e-3);

    // A restart 40 s later: the boost is still on, with 50 s to go.
    AdvanceClock(40);
    ResetEngine();
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    BuildWorld();
    Frames(1);
    AddPanels();
    e = EquipmentManager::Instance();
    actions = GameActionManager::Instance();
    EXPECT_TRUE(e->IsMultiRewardCoinsRunning());
    EXPECT_EQ(e->RemainingMultiRewardCoins(), 50);
    EXPECT_NEAR(Earned(), 1500, 1e-3);

    // It ends when its timer does, and the length is cleared.
    AdvanceClock(51);
    Run(52);
    EXPECT_FALSE(e->IsMultiRewardCoinsRunning());
    EXPECT_EQ(PlayerData::TotalTimeMultiRewardCoins, 0);
    EXPECT_NEAR(Earned(), 300, 1e-3);

    // A clock set back never makes a boost longer than its length.
    actions->SetMultiRewardCoins(20);
    AdvanceClock(-3600);
    e->RefreshStatusEquipments();
    EXPECT_EQ(e->RemainingMultiRewardCoins(), 20);
}

}  // namespace
}  // namespace meadow
