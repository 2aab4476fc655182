// The free egg (its video path, its refusal on a full field, the close button
// ending the buy button's free state) and the gifts on the meadow (the kind
// drawn, the appearance window, one at a time, the tap and the panel's grant).
#include "core/ApplicationLanguage.h"
#include "core/MessageManager.h"
#include "merge/AnimalBehavior.h"
#include "merge/FreeEggManager.h"
#include "merge/GameManager.h"
#include "merge/PointManager.h"
#include "merge/RandomRewardManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/render/Camera.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

using GiftsTest = RetentionTest;

// Places level 1 animals until no grid index is free. A null from SetBoxReward fails the assertion
// and returns from this helper at once, so a refused placement cannot leave the loop spinning. The
// calling test still carries on after such a failure.
void FillField() {
    GameManager* game = GameManager::Instance();
    while (game->IsFreeIndexGrid()) ASSERT_NE(game->SetBoxReward(1), nullptr);
}

TEST_F(GiftsTest, TheFreeEggGivesTheBuyButtonsAnimalForAVideo) {
    LoadScene();
    GameManager* game = GameManager::Instance();
    game->isFree = true;
    game->InitShowCar();
    ASSERT_TRUE(game->_ShowBuyCarAd);
    // The offered level and the animal count are read before the buy button is pressed, so the
    // checks compare the result with the state the player was shown.
    int offered = PlayerData::ShowCarLv;
    int animals = PointManager::Instance()->AnimalCount();
    game->MainBuyCar();
    FreeEggManager* egg = FreeEggManager::Instance();
    ASSERT_TRUE(egg->IsOpen());
    EXPECT_EQ(egg->eggLv, offered);
    EXPECT_TRUE(egg->uiManager->IsShown());
    EXPECT_FALSE(game->_IsTouchReady);
    // While videosReady is true, the fixture's show callback calls done inside this call. The
    // closed panel and the new animal can therefore be checked with no frame run in between.
    egg->FreeEgg();
    EXPECT_EQ(placements, std::vector<std::string>{"FreeEgg"});
    EXPECT_FALSE(egg->IsOpen());
    EXPECT_TRUE(game->_IsTouchReady);
    ASSERT_EQ(PointManager::Instance()->AnimalCount(), animals + 1);
    EXPECT_EQ(PointManager::Instance()->Animals().back()->level, offered);
}

TEST_F(GiftsTest, AFullFieldGetsNoVideoAndClosingEndsTheFreeState) {
    LoadScene();
    GameManager* game = GameManager::Instance();
    FreeEggManager* egg = FreeEggManager::Instance();
    game->isFree = true;
    game->InitShowCar();
    egg->EnableHud();
    // The field is filled after the panel has opened, so the refusal has to come from FreeEgg
    // itself. The count is taken after filling, or the filler animals would look like a granted
    // egg.
    FillField();
    int animals = PointManager::Instance()->AnimalCount();
    egg->FreeEgg();
    // An empty list means no video was even asked for; the player must not watch one and then get
    // nothing.
    EXPECT_TRUE(placements.empty());
    EXPECT_EQ(PointManager::Instance()->AnimalCount(), animals);
    EXPECT_EQ(MessageManager::Instance()->currentText(), ApplicationLanguage::Text_description_no_more_park);
    egg->CloseButton();
    EXPECT_FALSE(egg->IsOpen());
    EXPECT_FALSE(game->isFree);
    EXPECT_FALSE(game->_ShowBuyCarAd);
}

TEST_F(GiftsTest, TheDrawPicksTheKindAndItsAmount) {
    LoadScene();
    RandomRewardManager* gifts = RandomRewardManager::Instance();
    using C = RandomRewardManager::RewardCate;
    // The draws sit on both sides of each change of kind: 0 gives diamonds, 1 and 20 experience,
    // 21 and 90 coins, 91 and 99 diamonds again. Moving a boundary by one breaks at least one row.
    struct Case {
        int k;
        C cate;
    } cases[] = {{0, C::DIAMOND}, {1, C::EXP}, {20, C::EXP}, {21, C::COINS}, {90, C::COINS}, {91, C::DIAMOND}, {99, C::DIAMOND}};
    PlayerData::LastLevelUnlocked = 6;
    for (const Case& c : cases) {
        gifts->DrawReward(c.k);
        EXPECT_EQ(gifts->mCate, c.cate) << c.k;
        // With the highest level at 6 the experience amount is drawn from [3, 6), so 3, 4 or 5.
        // For experience and diamonds reward_unit is the amount itself; for coins the amount is in
        // reward_value and reward_unit is its unit.
        if (c.cate == C::EXP) EXPECT_TRUE(gifts->reward_unit >= 3 && gifts->reward_unit < 6) << gifts->reward_unit;
        if (c.cate == C::DIAMOND) EXPECT_TRUE(gifts->reward_unit >= 1 && gifts->reward_unit <= 3);
        if (c.cate == C::COINS) EXPECT_GT(gifts->reward_value, 0.0);
    }
    // The highest level 1: the experience range [0, 1) holds only 0.
    PlayerData::LastLevelUnlocked = 1;
    gifts->DrawReward(5);
    EXPECT_EQ(gifts->reward_unit, 0);
    // Coins: profit x cycle x (L x 1.5 / top + 1) x 5 of the top animal.
    PlayerData::LastLevelUnlocked = 4;
    gifts->DrawReward(50);
    const ItemNodeData* item = GameManager::Items().GetDataItemWithLevel(4);
    // The float literals and the order of the operations matter, because EXPECT_DOUBLE_EQ
    // tolerates only a few rounding steps. Were the top level 60, the bracket would be 4 x 1.5 /
    // 60 + 1 = 1.1.
    double expected = double(item->ProfitPerSec * item->PerCircleTime *
                             (4 * 1.5f / float(GameManager::Items().GetMaxLevel()) + 1.0f) * 5.0f);
    int unit = item->ProfitPerSecUnit;
    // The amount and its unit go through FixUnit together and are compared as a pair, since
    // neither alone tells how many coins are paid.
    Helper::FixUnit(expected, unit);
    EXPECT_DOUBLE_EQ(gifts->reward_value, expected);
    EXPECT_EQ(gifts->reward_unit, unit);
}

TEST_F(GiftsTest, OneGiftAppearsInItsWindowAndATapOpensThePanelThatPaysOnClose) {
    LoadScene();
    RandomRewardManager* gifts = RandomRewardManager::Instance();
    // The moment is random, so the waits are counted from firstSeconds. If it is 30, the meadow is
    // looked at after 29 seconds (still empty) and after 30.5 (gift there).
    ASSERT_GE(gifts->firstSeconds, 30.0f);
    ASSERT_LE(gifts->firstSeconds, 69.0f);
    Wait(gifts->firstSeconds - 1.0f);
    EXPECT_EQ(gifts->CurrentItem(), nullptr);
    Wait(1.5f);
    GameObject* item = gifts->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(gifts->hasItem);
    // While it waits, no second one.
    Wait(gifts->periodSeconds + 1.0f);
    // The same pointer after more than a full period shows that the gift was neither replaced nor
    // joined by a newer current one.
    EXPECT_EQ(gifts->CurrentItem(), item);
    // A tap on it (press and release over it) opens the panel.
    Vector3 s = Camera::main()->WorldToScreenPoint(item->transform()->position() + Vector3{0, 0.5f, 0});
    // The press aims half a unit above the gift's origin. The 0.05 second waits are three frames
    // each, so the engine sees the press and the release in separate frames.
    Input::InjectPointerDown({s.x, s.y});
    Wait(0.05f);
    Input::InjectPointerUp({s.x, s.y});
    Wait(0.05f);
    ASSERT_TRUE(gifts->IsOpen());
    EXPECT_FALSE(gifts->hasItem);
    EXPECT_TRUE(gifts->_UI_RandomRewardManager->IsShown());
    // Closing grants what the panel shows.
    gifts->mCate = RandomRewardManager::RewardCate::DIAMOND;
    // The drawn reward is overwritten with 3 diamonds, so the payment to expect is exact whatever
    // the draw gave.
    gifts->reward_unit = 3;
    int diamonds = PlayerData::Diamonds;
    // Closing twice must pay once: the total rises by 3, not 6.
    gifts->DisableHud();
    gifts->DisableHud();
    EXPECT_EQ(PlayerData::Diamonds, diamonds + 3);
    // The stored value is read as well, because the grant has to reach the save without waiting
    // for a later full save.
    EXPECT_EQ(PlayerData::Read<int>("PlayerDiamonds", 0), diamonds + 3);
    Wait(1.0f);
    EXPECT_FALSE(item->activeSelf()) << "back in its pool";
}

}  // namespace
}  // namespace meadow
