// The quick-buy button: the offered level and price, the price growth per
// purchase, refusals that must not charge, and the free state every 90 s.
#include <cmath>

#include "core/GameHooks.h"
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeTestSupport.h"
#include "merge/MergeViews.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"

namespace meadow {
namespace {

// A HUD that only records the quick-buy button.
class FakeHud : public Component, public IMainHud {
public:
    Component* ViewComponent() override { return this; }
    void UpdateTextCoins(bool) override {}
    void UpdateTextDiamonds(bool) override {}
    void SetProfitText(const std::string& t) override { profit = t; }
    void UpdateBestScore() override { ++bestScoreUpdates; }
    void HideChallengeBtn() override {}
    void EnableHudCoins() override {}
    void EnableHudLevel() override {}
    Vector3 GetPositionHubCoins() override { return {}; }
    Vector3 GetPositionHubDiamonds() override { return {}; }
    Vector3 GetPositionHubExp() override { return {}; }
    Vector3 GetPositionTouchBox() override { return {}; }
    Vector3 GetPositionBuyButton() override { return {}; }
    void SetFieldCounter(const std::string& t, Color) override { counter = t; }
    void SetQuickBuy(const QuickBuyState& s) override { button = s; }
    void ShakeCoins() override {}
    void PlayGoldBurst() override {}
    QuickBuyState button;
    std::string profit, counter;
    int bestScoreUpdates = 0;
};

class QuickBuyTest : public MergeTest {
protected:
    void TearDown() override {
        GameHooks::equipmentPercent = nullptr;
        MergeViews::mainHud.Set(nullptr);
        MergeTest::TearDown();
    }
    void StartWithHud(int pointCount = 15) {
        BuildWorld(pointCount);
        hud = GameObject::Create("Hud")->AddComponent<FakeHud>();
        MergeViews::mainHud.Set(hud);
        Frames(1);
    }
    double Price() const { return game->_ShowBuyCarPrices * std::pow(1000.0, game->_ShowBuyCarPriceUnit); }
    FakeHud* hud = nullptr;
};

TEST_F(QuickBuyTest, OffersTheDearestAffordableLevelAndPricesGrowPerPurchase) {
    // Highest level 5 offers up to ShowLevel 4 (price 100 × level, growth 1.5, 20 % discount).
    PlayerData::Save<int>("discount_buy", 4);  // 0.2 in the equipment table
    PlayerData::LastLevelUnlocked = 5;
    PlayerData::Coins = 1e6;
    PlayerData::CoinUnit = 0;
    StartWithHud();
    EXPECT_EQ(PlayerData::ShowCarLv, 4);
    EXPECT_NEAR(Price(), 400 * 0.8, 1e-3);
    EXPECT_EQ(hud->button.level, 4);
    EXPECT_FALSE(hud->button.isFree);
    for (int i = 0; i < 5; ++i) game->MainBuyCar();
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(4), 5);
    EXPECT_EQ(points()->AnimalCount(), 5);
    // The sixth price: base × (1 − d) × g⁵.
    EXPECT_NEAR(Price(), 400 * 0.8 * std::pow(1.5, 5), 1e-2);
    double paid = 400 * 0.8 * (1 + 1.5 + 2.25 + 3.375 + 5.0625);
    EXPECT_NEAR(PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit), 1e6 - paid, 1e-3);

    // Poorer: a cheaper level is offered; nothing affordable: level b at its price, and buying does nothing.
    PlayerData::Coins = 250;
    PlayerData::CoinUnit = 0;
    game->InitShowCar();
    EXPECT_EQ(PlayerData::ShowCarLv, 3);
    PlayerData::Coins = 10;
    game->InitShowCar();
    EXPECT_EQ(PlayerData::ShowCarLv, 4);
    int count = points()->AnimalCount();
    game->MainBuyCar();
    EXPECT_EQ(points()->AnimalCount(), count);
    EXPECT_EQ(PlayerData::Coins, 10);
}

TEST_F(QuickBuyTest, NothingIsChargedForAnAnimalThatCannotBePlaced) {
    PlayerData::Coins = 5000;
    PlayerData::CoinUnit = 0;
    // Fewer points than the level allows: the field is full before the limit.
    StartWithHud(2);
    game->MainBuyCar();
    game->MainBuyCar();
    EXPECT_EQ(points()->AnimalCount(), 2);
    double coins = PlayerData::Coins;
    game->MainBuyCar();
    EXPECT_EQ(PlayerData::Coins, coins);
    EXPECT_EQ(points()->AnimalCount(), 2);

    // A point is free but the level's template cannot make an animal.
    points()->RemoveAnimal(points()->Animals()[0]->gameObject());
    Pool::Register(int(PoolEnums::AnimalPool(1)), "A1", Prefab{});
    coins = PlayerData::Coins;
    int bought = PlayerData::GetNumberBuyItemProfitCoefficient(1);
    game->MainBuyCar();
    EXPECT_EQ(PlayerData::Coins, coins);
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(1), bought);
}

TEST_F(QuickBuyTest, EveryNinetySecondsTheButtonTurnsFreeForTenSecondsWhenAVideoIsReady) {
    bool ready = false;
    RewardedAds::isReady = [&ready] { return ready; };
    bool freeEgg = false;
    MergeHooks::openFreeEgg = [&freeEgg] { return freeEgg = true; };
    StartWithHud();
    Run(91);
    // No video at 90 s: the price stays and the count starts again.
    EXPECT_FALSE(game->_ShowBuyCarAd);
    ready = true;
    Run(88);
    EXPECT_FALSE(game->_ShowBuyCarAd);
    Run(2.5f);
    EXPECT_TRUE(game->_ShowBuyCarAd);
    EXPECT_TRUE(hud->button.isFree);
    game->MainBuyCar();
    EXPECT_TRUE(freeEgg);
    Run(10);
    EXPECT_FALSE(game->_ShowBuyCarAd);
    EXPECT_FALSE(hud->button.isFree);
}

TEST_F(QuickBuyTest, TheFreeStateNeedsItsPanelAndEndsTenSecondsAfterItBegan) {
    RewardedAds::isReady = [] { return true; };
    // No free-egg panel: a tap could give nothing, so the button keeps its price.
    StartWithHud();
    Run(91);
    EXPECT_FALSE(game->_ShowBuyCarAd);
    EXPECT_FALSE(hud->button.isFree);

    // With the panel: offers refreshed during the free state do not make it longer.
    MergeHooks::openFreeEgg = [] { return true; };
    Run(90);
    ASSERT_TRUE(game->_ShowBuyCarAd);
    for (int i = 0; i < 4; ++i) {
        Run(3);
        game->InitShowCar();
    }
    EXPECT_FALSE(game->_ShowBuyCarAd) << "12 s after it began";
    EXPECT_FALSE(hud->button.isFree);
}

TEST_F(QuickBuyTest, ANewHighestLevelRefreshesTheChallengeLabels) {
    StartWithHud();
    int before = hud->bestScoreUpdates;
    game->SetUnlockHighItem(8);  // the level that opens the bottle flip
    EXPECT_GT(hud->bestScoreUpdates, before);
}

TEST_F(QuickBuyTest, TheHudFollowsTheFieldCounterAndTheProfit) {
    StartWithHud();
    game->SetBoxReward(3);
    EXPECT_EQ(hud->counter, "1/15");
    EXPECT_FALSE(hud->profit.empty());
}

}  // namespace
}  // namespace meadow
