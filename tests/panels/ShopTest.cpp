// The shop: which levels it sells for what, its prices after purchases and
// with the discount, each currency's payment and refusal, the full field, and
// the ability rows.
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/ItemShopDetail.h"
#include "merge/EquipmentManager.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/PointManager.h"
#include "panels/EconomyTestSupport.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/AdsManager.h"

namespace meadow {
namespace {

using CurrencyId = CurrencyEnums::CurrencyId;
using AbilityId = EquipmentEnums::AbilityId;

// Shop fixture with a predictable table. The record of the highest level reached names, in
// BuyFromLevel, the last level sold for its own currency; the two levels above that cost diamonds,
// and those beyond are not for sale. The records are kept as a member so that a test can change
// one and rebuild the table.
class ShopTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // Highest level 7 sells for coins up to level 4.
        for (const ItemNodeData& d : items.Records()) {
            // The record is copied to change one field. The lower bound keeps levels 1 to 3 from
            // getting zero or a negative level: level 2 would give -1 and gets 1.
            ItemNodeData copy = d;
            copy.BuyFromLevel = std::max(1, d.Level - 3);
            records.push_back(copy);
        }
        items = ItemNodeGroupData(records);
        prices = ItemDiamondPrices({{5, 12}, {6, 15}, {7, 18}, {8, 21}});
    }
    void Open() {
        StartEconomy();
        // The shop keeps a pointer to this table, so a test may assign new prices after opening
        // and the rows follow at once. The pointer is set after the start, and again each time a
        // test restarts the economy.
        shop->_ItemDiamondPrices = &prices;
    }
    // Rows count from 0 and levels from 1, so level 3 is row 2.
    int Index(int level) const { return level - 1; }
    std::vector<ItemNodeData> records;
    ItemDiamondPrices prices;
};

TEST_F(ShopTest, ReachedLevelsSellForTheirCurrencyTheNextTwoForDiamondsTheRestLocked) {
    PlayerData::LastLevelUnlocked = 7;
    Open();
    // With level 7 on top, BuyFromLevel is 4: levels 1 to 4 sell for coins, 5 and 6 for diamonds,
    // and from 7 on there are only details.
    EXPECT_EQ(shop->MinLevelDiamonds(), 5);
    EXPECT_EQ(shop->MinLevelSeeDetails(), 7);
    struct Expect {
        int level;
        CurrencyId currency;
        bool unlocked, canBuy;
        double price;
    };
    // Unlocked and for sale are separate. Level 7 has been reached but cannot be bought yet, and
    // level 8 is neither, though both rows still carry their coin price.
    for (Expect e : {Expect{1, CurrencyId::Cash, true, true, 100}, Expect{4, CurrencyId::Cash, true, true, 400},
                     Expect{5, CurrencyId::Diamonds, true, true, 12}, Expect{6, CurrencyId::Diamonds, true, true, 15},
                     Expect{7, CurrencyId::Cash, true, false, 700}, Expect{8, CurrencyId::Cash, false, false, 800}}) {
        SCOPED_TRACE(e.level);
        ShopItemRow row = shop->ItemRow(Index(e.level));
        EXPECT_EQ(row.level, e.level);
        EXPECT_EQ(row.currency, e.currency);
        EXPECT_EQ(row.unlocked, e.unlocked);
        EXPECT_EQ(row.canBuy, e.canBuy);
        EXPECT_NEAR(Plain(row.price, row.unit), e.price, 1e-3);
    }
    // A level of the diamond band without a price is not for sale (never free).
    prices = ItemDiamondPrices({{5, 12}});
    EXPECT_FALSE(shop->ItemRow(Index(6)).canBuy);
    // A balance of zero would cover a price of zero, so the refusal below shows that a missing
    // price is not taken as free.
    PlayerData::Diamonds = 0;
    EXPECT_FALSE(shop->BuyItem(6));
    EXPECT_EQ(PlayerData::Diamonds, 0);
    EXPECT_EQ(points()->AnimalCount(), 0);
}

TEST_F(ShopTest, EachPurchaseRaisesTheNextPriceHereAndAtTheQuickBuy) {
    PlayerData::LastLevelUnlocked = 7;
    SetCoins(1e6);
    Open();
    // Each purchase multiplies the next price by 1.5: 300, then 450, then 675. The two purchases
    // together take 750 coins.
    double first = Plain(shop->ItemRow(Index(3)).price, shop->ItemRow(Index(3)).unit);
    EXPECT_NEAR(first, 300, 1e-3);
    ASSERT_TRUE(shop->BuyItem(3));
    ShopItemRow second = shop->ItemRow(Index(3));
    EXPECT_NEAR(Plain(second.price, second.unit), first * 1.5, 1e-3);
    ASSERT_TRUE(shop->BuyItem(3));
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(3), 2);
    EXPECT_NEAR(CoinsNow(), 1e6 - 300 - 450, 1e-3);
    EXPECT_EQ(Levels(), (std::vector<int>{3, 3}));
    // The quick buy (top level 4 offers up to level 3) has level 3 at the grown price.
    PlayerData::LastLevelUnlocked = 4;
    // 680 coins just cover the third price of 675.
    SetCoins(680);
    game->InitShowCar();
    EXPECT_EQ(PlayerData::ShowCarLv, 3);
    EXPECT_NEAR(Plain(game->_ShowBuyCarPrices, game->_ShowBuyCarPriceUnit), 300 * 1.5 * 1.5, 1e-3);

    // The next discount level reprices every row at once; diamond prices stay.
    PlayerData::LastLevelUnlocked = 7;
    EquipmentManager::Instance()->SetAbility(AbilityId::DiscountBuy, 4);  // 0.2
    ShopItemRow discounted = shop->ItemRow(Index(3));
    // The discount applies along with the growth for two purchases: 300 * 0.8 is 240, and 240 *
    // 2.25 is 540.
    EXPECT_NEAR(Plain(discounted.price, discounted.unit), 300 * 0.8 * 1.5 * 1.5, 1e-3);
    EXPECT_FLOAT_EQ(discounted.discount, 0.2f);
    EXPECT_NEAR(shop->ItemRow(Index(5)).price, 12, 1e-9);
}

TEST_F(ShopTest, EveryCurrencyIsCheckedAndPaidOnlyForAPlacedAnimal) {
    // Level 2 in each currency, once covered and once not.
    struct Case {
        CurrencyId currency;
        bool covered;
    };
    for (Case c : {Case{CurrencyId::Cash, true}, Case{CurrencyId::Cash, false}, Case{CurrencyId::Coca, true},
                   Case{CurrencyId::Coca, false}, Case{CurrencyId::Diamonds, true}, Case{CurrencyId::Diamonds, false},
                   Case{CurrencyId::Ads, true}, Case{CurrencyId::Ads, false}}) {
        SCOPED_TRACE(std::string(CurrencyEnums::GetCurrencyString(c.currency)) + (c.covered ? " covered" : " short"));
        ResetEngine();
        // Purchase counts and balances outlive the engine, so every round wipes both the stored
        // and the static data. This has to come before the values below are set, or they would be
        // lost.
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        PlayerData::Save<int>("FirstEgg", 1);
        placements.clear();
        // Entry 1 is level 2. For the diamond round its own currency stays cash, because there the
        // diamonds come from the highest level reached and not from the record.
        records[1].CurrencyId = c.currency == CurrencyId::Diamonds ? CurrencyId::Cash : c.currency;
        items = ItemNodeGroupData(records);
        // Level 3 at the top sells level 2 for diamonds, level 7 sells it for its own currency.
        PlayerData::LastLevelUnlocked = c.currency == CurrencyId::Diamonds ? 3 : 7;
        // Level 2 costs 200 in its own currency. 1000 coins leave 800 and 500 of the exchange
        // currency leave 300, while 150 of either is short.
        SetCoins(c.covered ? 1000 : 150);
        PlayerData::Coca = c.covered ? 500 : 150;
        // At 10 diamonds for level 2, a balance of 30 leaves 20, and 5 is refused.
        prices = ItemDiamondPrices({{2, 10}, {3, 11}});
        c.covered ? VideosComplete() : NoVideos();
        Open();
        PlayerData::Diamonds = c.covered ? 30 : 5;  // after the start's daily gift
        bool bought = shop->BuyItem(2);
        int placed = points()->AnimalCount();
        // Each round checks the balance it should have paid from. For a video the request itself
        // is checked, since it is recorded whether or not the video completes.
        switch (c.currency) {
            case CurrencyId::Cash: EXPECT_NEAR(CoinsNow(), c.covered ? 800 : 150, 1e-3); break;
            case CurrencyId::Coca: EXPECT_NEAR(CocaNow(), c.covered ? 300 : 150, 1e-3); break;
            case CurrencyId::Diamonds: EXPECT_EQ(PlayerData::Diamonds, c.covered ? 20 : 5); break;
            default: EXPECT_EQ(placements, std::vector<std::string>{ShopManager::AnimalPlacement}); break;
        }
        EXPECT_EQ(placed, c.covered ? 1 : 0);
        // The return value is not checked for videos; there the placed animal alone tells whether
        // the purchase went through.
        if (c.currency != CurrencyId::Ads) {
            EXPECT_EQ(bought, c.covered);
        }
        // Purchase counts grow with coin and exchange-currency payments only.
        bool counted = c.covered && (c.currency == CurrencyId::Cash || c.currency == CurrencyId::Coca);
        EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(2), counted ? 1 : 0);
    }
}

TEST_F(ShopTest, AFullFieldTakesNothing) {
    PlayerData::LastLevelUnlocked = 7;
    SetCoins(1e6);
    Open();
    // Fifteen animals fill the field. The coins cover the price of 200 many times over, so the
    // lack of room is the only reason left to refuse.
    for (int i = 0; i < 15; ++i) Create(1);
    ASSERT_FALSE(game->IsFreeIndexGrid());
    EXPECT_FALSE(shop->BuyItem(2));
    EXPECT_NEAR(CoinsNow(), 1e6, 1e-3);
    EXPECT_EQ(points()->AnimalCount(), 15);
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(2), 0);
}

TEST_F(ShopTest, AbilityLevelsSellInOrderAndEachBalanceIsChecked) {
    Open();
    EquipmentManager* e = EquipmentManager::Instance();
    const EquipmentGroupData& group = e->GetGroupData();
    // The shop addresses ability rows by their index in this group, so the row is looked up by
    // ability and level. It is -1 when there is none, which the assertions below catch before the
    // index is used.
    auto indexOf = [&](AbilityId id, int level) {
        for (int i = 0; i < group.GetSize(); ++i)
            if (group.GetDataWithIndex(i)->AbilityId == id && group.GetDataWithIndex(i)->Level == level) return i;
        return -1;
    };
    int earn1 = indexOf(AbilityId::IncreaseEarnCoins, 1), earn2 = indexOf(AbilityId::IncreaseEarnCoins, 2);
    ASSERT_GE(earn1, 0);
    ASSERT_GE(earn2, 0);
    // The steps below rest on these two currencies in the table, so a change there stops the test
    // here.
    ASSERT_EQ(group.GetDataWithIndex(earn1)->CurrencyId, CurrencyId::Ads);
    ASSERT_EQ(group.GetDataWithIndex(earn2)->CurrencyId, CurrencyId::Coca);
    double price2 = Plain(group.GetDataWithIndex(earn2)->Price, group.GetDataWithIndex(earn2)->PriceUnit);

    // Level 2 waits for level 1, which costs a video that must complete.
    PlayerData::Coca = 1e6;
    // The balance is ample, so this refusal comes from the order of the levels and not from the
    // price.
    EXPECT_FALSE(shop->OtherRow(earn2).unlocked);
    EXPECT_FALSE(shop->BuyOther(earn2));
    NoVideos();
    shop->BuyOther(earn1);
    EXPECT_EQ(e->GetLevel(AbilityId::IncreaseEarnCoins), 0);
    VideosComplete();
    EXPECT_TRUE(shop->BuyOther(earn1));
    EXPECT_EQ(e->GetLevel(AbilityId::IncreaseEarnCoins), 1);
    EXPECT_TRUE(shop->OtherRow(earn1).owned);
    EXPECT_FALSE(shop->BuyOther(earn1));  // owned: never bought twice

    // The exchange currency: refused when short, paid exactly when covered.
    PlayerData::Coca = price2 - 0.5;
    EXPECT_FALSE(shop->OtherRow(earn2).affordable);
    EXPECT_FALSE(shop->BuyOther(earn2));
    EXPECT_EQ(e->GetLevel(AbilityId::IncreaseEarnCoins), 1);
    PlayerData::Coca = price2 + 1;
    EXPECT_TRUE(shop->BuyOther(earn2));
    EXPECT_EQ(e->GetLevel(AbilityId::IncreaseEarnCoins), 2);
    EXPECT_NEAR(CocaNow(), 1, 1e-6);
    // The new level is also kept under the player's key, not just in the manager.
    EXPECT_EQ(PlayerData::Read<int>("increase_earn_coins", 0), 2);
}

// A primary network that fills every slot it is asked for.
class FilledSdk : public PrimaryAdSdk {
public:
    void Initialize(const std::string&) override {}
    void Load(Slot slot, const std::string&) override {
        // The flag is set before the callback runs, so a listener that asks IsLoaded from inside
        // it gets true. The answer comes within the Load call itself, and one flag serves every
        // slot.
        _loaded = true;
        if (onLoaded) onLoaded(slot);
    }
    bool IsLoaded(Slot) const override { return _loaded; }
    bool _loaded = false;
    // Showing does nothing here, because the test counts calls of the showInterstitial hook
    // instead.
    void Show(Slot) override {}
};

TEST_F(ShopTest, LeavingTheShopTakesAFullScreenAdOnlyWhenThePrimaryNetworkHasOne) {
    Open();
    // The counter is static, so it is reset to make the final count exactly the three visits.
    Contains::NumberTimeOpenShop = 0;
    int shown = 0;
    MergeHooks::showInterstitial = [&] { ++shown; };
    auto visit = [&] {
        shop->EnableShop();
        shop->DisableShop();
    };
    visit();  // no primary network in the scene
    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<AdsManager>();
    Frames(2);
    visit();  // the desktop's network never fills a full-screen ad
    EXPECT_EQ(shown, 0);
    // The first manager is destroyed and a frame is run before its successor is created with the
    // network that fills.
    GameObject::Destroy(ads);
    Frames(1);
    GameObject::Create("Ads")->AddComponent<AdsManager>(std::make_unique<FilledSdk>());
    Frames(1);
    visit();
    EXPECT_EQ(shown, 1);
    // Visits are counted whether or not an ad was shown.
    EXPECT_EQ(Contains::NumberTimeOpenShop, 3);
    // The hook refers to a local counter, so it must not outlive this test.
    MergeHooks::showInterstitial = nullptr;
}

}  // namespace
}  // namespace meadow
