// The HUD and its panels against the save and the merge logic: counters,
// headers, the level header, the challenge labels, the panel buttons'
// gate, the offline and speed-up panels and the diamond shop's wait.
#include <any>
#include <functional>
#include <string>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/MessageManager.h"
#include "merge/DiamondManager.h"
#include "merge/EarningManager.h"
#include "merge/HudLayout.h"
#include "merge/MergeText.h"
#include "merge/OfferTimer.h"
#include "merge/OfflineManager.h"
#include "merge/SpeedUpManager.h"
#include "merge/UIDiamondManager.h"
#include "merge/UIGameManager.h"
#include "merge/UIOfflineManager.h"
#include "merge/UISpeedUpManager.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

using A = ActionEnums::ActionID;

// Each test loads the merge scene, changes the static PlayerData values or calls a button's
// method, and reads the widgets back. Values written before LoadScene are the ones the scene
// starts from; later direct writes reach the labels through a posted refresh event or an explicit
// refresh call. Panel views come from the MergeViews slots, while managers such as DiamondManager
// hold the matching state, so several tests check both sides. Time-dependent parts, such as the
// shop's wait and the offer timer, are moved on by running engine frames.
class HudTest : public MergeViewFixture {
protected:
    UIGameManager* Hud() { return UIGameManager::Instance(); }
    // Sends the event with the HUD as its sender, so the scene must be loaded first. The payload
    // is optional; SetStateInteractUI carries a bool.
    void Post(A id, const std::any& p = {}) { ActionManagerExtension::PostActionEvent(Hud(), id, p); }
    // Looks at the whole parent chain, so an active object under a hidden parent counts as hidden.
    // A null transform also gives false.
    static bool Shown(Transform* t) { return t && t->gameObject()->activeInHierarchy(); }
};

TEST_F(HudTest, CountersFollowTheBalancesAndTheHeadersSwapWithPanels) {
    LoadScene();
    UIGameManager* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->_TextCoins && hud->_TextDiamonds && hud->_TextCoinsHub);

    PlayerData::Coins = 123.5;
    // The unit is a power of 1000: 123.5 with unit 2 stands for 123,500,000 coins.
    PlayerData::CoinUnit = 2;
    Post(A::RefreshUICoins);
    EXPECT_EQ(hud->_TextCoins->text(), MergeText::Coins(123.5, 2));
    // Compares with a different balance, so a formatter that returned one fixed text would not
    // pass.
    EXPECT_NE(hud->_TextCoins->text(), MergeText::Coins(20000, 0));

    PlayerData::Diamonds = 42;
    Post(A::RefreshUIDiamonds);
    EXPECT_EQ(hud->_TextDiamonds->text(), "42");
    // An animated request draws one frame later.
    PlayerData::Diamonds = 45;
    hud->UpdateTextDiamonds(true);
    EXPECT_EQ(hud->_TextDiamonds->text(), "42");
    engine->RunFrames(1);
    EXPECT_EQ(hud->_TextDiamonds->text(), "45");

    // The level header by default; the coin header (with the same total) while a panel is open.
    EXPECT_TRUE(Shown(hud->_TransformHubLevel));
    EXPECT_FALSE(Shown(hud->_TransformHubCoin));
    hud->OpenSpeedUp();
    // The slot hands out a general view type and the cast is unchecked, so the slot must hold this
    // class. A null stays null through the cast, which lets the assertion below catch an empty
    // slot.
    auto* speedUp = static_cast<UISpeedUpManager*>(MergeViews::speedUp.Get());
    ASSERT_NE(speedUp, nullptr);
    EXPECT_TRUE(speedUp->_TransformSpeedUpHud->activeSelf());
    EXPECT_TRUE(Shown(hud->_TransformHubCoin));
    EXPECT_FALSE(Shown(hud->_TransformHubLevel));
    // The two headers have separate text objects, so the hidden one must have been kept up to date
    // or refilled on the swap.
    EXPECT_EQ(hud->_TextCoinsHub->text(), hud->_TextCoins->text());
    EXPECT_EQ(speedUp->_TextDiamonds->text(), "3");
    EXPECT_EQ(speedUp->_DescriptionAddSeconds->text(),
              MergeText::Format(ApplicationLanguage::Text_description_add_seconds, "300"));
    // Buying with diamonds shows the time bar and the HUD's time badge.
    speedUp->BuySpeedUpDiamonds();
    // The 45 diamonds set above minus the price of 3 shown on the panel leave 42.
    EXPECT_EQ(PlayerData::Diamonds, 42);
    EXPECT_TRUE(speedUp->timeBar->activeSelf());
    // The 300 seconds from the description are 5 × 60, written as minutes and seconds. The panel
    // and the HUD badge must agree.
    EXPECT_EQ(speedUp->_TextProcessTime->text(), "05:00");
    EXPECT_TRUE(hud->speedUpTime->activeSelf());
    EXPECT_EQ(hud->speedUpTimeText->text(), "05:00");
    speedUp->Close();
    EXPECT_FALSE(speedUp->_TransformSpeedUpHud->activeSelf());
    EXPECT_TRUE(Shown(hud->_TransformHubLevel));
    EXPECT_FALSE(Shown(hud->_TransformHubCoin));
    EXPECT_EQ(PlayerData::Diamonds, 42);
    Post(A::RefreshUIDiamonds);
    EXPECT_EQ(hud->_TextDiamonds->text(), "42");

    // With interaction off no panel button reacts.
    Post(A::SetStateInteractUI, false);
    hud->OpenSpeedUp();
    hud->OpenDiamondsShop();
    // The panel was closed before the lock, so an inactive hud here means that the tap did
    // nothing.
    EXPECT_FALSE(speedUp->_TransformSpeedUpHud->activeSelf());
    EXPECT_FALSE(DiamondManager::Instance()->IsEnable);
    Post(A::SetStateInteractUI, true);
    // The same call now succeeds, which shows that the refusal above came from the interaction
    // flag.
    hud->OpenDiamondsShop();
    EXPECT_TRUE(DiamondManager::Instance()->IsEnable);
}

// Three separate levels feed these labels: PlayerData::Level the header, curLevel the stage label
// and the endless lock, LastLevelUnlocked the flip lock. They get different values where it
// matters, so a mix-up shows.
TEST_F(HudTest, LevelHeaderProfitAndChallengeLabels) {
    PlayerData::curLevel = 3;
    PlayerData::LastLevelUnlocked = 7;
    // The endless tries were counted on another day: a new day shows all 5 again.
    PlayerData::endlessCount = 1;
    PlayerData::endlessTime = "01/01/2000 00:00:00";
    LoadScene();
    UIGameManager* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->_TextLevel->text(), std::to_string(PlayerData::Level));
    // With a goal of 2 or less the experience set below could complete a level, and the bar would
    // not show a partial fraction.
    ASSERT_GT(Contains::ExpNeedReach, 2);
    GameActionManager::Instance()->SetExp(2);
    EXPECT_EQ(hud->_TextExp->text(), std::to_string(PlayerData::Exp) + "/" + std::to_string(Contains::ExpNeedReach));
    // The text is right at once, while the bar gets half a second to reach its fraction.
    Seconds(0.5f);
    EXPECT_NEAR(hud->_LevelProcess->fillAmount, float(PlayerData::Exp) / float(Contains::ExpNeedReach), 1e-4f);

    ASSERT_NE(EarningManager::Instance(), nullptr);
    EXPECT_EQ(hud->_TextProfitPerSec->text(), MergeText::Format(ApplicationLanguage::Text_description_earning_each_sec,
                                                               EarningManager::Instance()->GetProfitPerSec()));
    // If the language table had not been loaded, both sides of the next comparison could be empty
    // and still match.
    EXPECT_FALSE(ApplicationLanguage::Text_label_chara_unlock.empty());
    EXPECT_EQ(hud->t_bestScore->text(), MergeText::Format(ApplicationLanguage::Text_label_chara_unlock, "15"));
    EXPECT_EQ(hud->t_EndlessCount->text(), MergeText::Format(ApplicationLanguage::Text_label_chara_endless, "5", "5"));
    // The best unlocked level is 7, one short of the 8 the flip challenge needs, so the label
    // names the condition instead of a stage.
    EXPECT_EQ(hud->_text_FlipLevel->text(), MergeText::Format(ApplicationLanguage::Text_label_unlockFlipMode, "8"));
    EXPECT_EQ(hud->_text_Level->text(), ApplicationLanguage::Text_label_ChallengeLv + " 3");

    // Locked challenges say so and stay here.
    PlayerData::Diamonds = 0;
    hud->OpenFlipJump();
    ASSERT_NE(MessageManager::Instance(), nullptr);
    EXPECT_EQ(MessageManager::Instance()->currentText(), ApplicationLanguage::Text_des_notEnoughLevel);
    PlayerData::LastLevelUnlocked = 8;
    PlayerData::curLevel = 15;
    PlayerData::bestScore = 321;
    // Writing to PlayerData tells nobody. The language event makes the HUD build its labels again,
    // which also picks up the new levels and score.
    Post(A::RefreshLanguage);
    EXPECT_EQ(hud->_text_FlipLevel->text(), ApplicationLanguage::Text_label_ChallengeLv + " 1");
    // At stage 15 the endless button swaps its unlock condition for the best score.
    EXPECT_EQ(hud->t_bestScore->text(), MergeText::Format(ApplicationLanguage::Text_label_chara_bestScoreInBtn, "321"));
}

TEST_F(HudTest, OfflinePanelShowsTheAmountAndCollectsIt) {
    // A cold start after years away: the table's cap applies.
    PlayerData::Save<int>("Quit", 0);
    PlayerData::_LastTimeOnline = "01/01/2000 00:00:00";
    PlayerData::hadTimeOnline = true;
    LoadScene();
    auto* view = static_cast<UIOfflineManager*>(MergeViews::offline.Get());
    ASSERT_NE(view, nullptr);
    OfflineManager* offline = OfflineManager::Instance();
    ASSERT_NE(offline, nullptr);
    // No call opens the panel in this test; loading the scene must have done so by itself.
    ASSERT_TRUE(offline->IsOpen());
    EXPECT_TRUE(view->_TransformBonusHud->activeSelf());
    EXPECT_EQ(view->_LabelOfflineEarning->text(), ApplicationLanguage::Text_label_offline_earning);
    EXPECT_FALSE(view->_TextRevenue->text().empty());
    EXPECT_NE(view->_TextRevenue->text(), "0");
    EXPECT_FLOAT_EQ(view->_GroupWatchAds->alpha, 1.0f);
    EXPECT_TRUE(Shown(Hud()->_TransformHubCoin));
    // Amount and unit are kept together because a payment can raise the unit while the number
    // falls: 999 with unit 0 is less than 1.2 with unit 1. Comparing the amounts alone would get
    // that wrong.
    double before = PlayerData::Coins;
    int beforeUnit = PlayerData::CoinUnit;
    view->Collect();
    EXPECT_FALSE(view->_TransformBonusHud->activeSelf());
    // Collecting has to close the manager as well as the view.
    EXPECT_FALSE(offline->IsOpen());
    EXPECT_TRUE(Helper::IsSmaller(before, beforeUnit, PlayerData::Coins, PlayerData::CoinUnit)) << "the amount is paid";
    EXPECT_TRUE(Shown(Hud()->_TransformHubLevel));
}

TEST_F(HudTest, DiamondShopShowsTheWaitAndLocksTheFreeEntry) {
    // Free diamonds taken just now: the whole wait is ahead.
    PlayerData::_LastTimeWatchAdsForFreeDiamonds = Helper::GetUtcTimeString();
    LoadScene();
    auto* view = static_cast<UIDiamondManager*>(MergeViews::diamondShop.Get());
    ASSERT_NE(view, nullptr);
    DiamondManager* shop = DiamondManager::Instance();
    ASSERT_NE(shop, nullptr);
    Hud()->OpenDiamondsShop();
    EXPECT_TRUE(view->_TransformDiamondHud->activeSelf());
    EXPECT_EQ(view->_LabelDiamondShop->text(), ApplicationLanguage::Text_label_diamond_shop);
    EXPECT_EQ(view->_TextValueFree->text(), "+" + std::to_string(shop->_FreeDiamondsValue));
    ASSERT_TRUE(view->_TextNextTimeViewFree->gameObject()->activeSelf());
    // The expected text comes from the manager's own counter, so the check holds even if some of
    // the wait has already run off during loading.
    EXPECT_EQ(view->_TextNextTimeViewFree->text(), Helper::ConvertToTime(shop->_TimeForWaiting));
    EXPECT_TRUE(view->IsFreeLocked());
    int diamonds = PlayerData::Diamonds;
    // Calls the purchase directly, so the lock has to be enforced inside it and not just by the
    // look of the button.
    view->DoBuyFree();
    EXPECT_EQ(PlayerData::Diamonds, diamonds) << "a locked entry ignores taps";
    // The counter runs down while the panel is open.
    int waiting = shop->_TimeForWaiting;
    // Asks for a drop and not for an exact count, since where the 2.1 seconds fall between two
    // steps of the whole-number counter is not fixed.
    Seconds(2.1f);
    EXPECT_LT(shop->_TimeForWaiting, waiting);
    EXPECT_EQ(view->_TextNextTimeViewFree->text(), Helper::ConvertToTime(shop->_TimeForWaiting));

    // Long enough ago: the wait text hides and the entry opens.
    PlayerData::_LastTimeWatchAdsForFreeDiamonds = "01/01/2000 00:00:00";
    // The new date was written straight into PlayerData, so the wait has to be worked out again
    // before the view can unlock.
    shop->RefreshTime();
    EXPECT_FALSE(view->_TextNextTimeViewFree->gameObject()->activeSelf());
    EXPECT_FALSE(view->IsFreeLocked());
    view->Close();
    EXPECT_FALSE(view->_TransformDiamondHud->activeSelf());
    EXPECT_FALSE(shop->IsEnable);
}

TEST_F(HudTest, TheOfferTimerOpensAnOfferAfterNinetySeconds) {
    int bonus = 0;
    LoadScene();
    // The scene's bonus panel stands in for a counting one.
    MergeHooks::openBonus = [&bonus] {
        ++bonus;
        return true;
    };
    auto* speedUp = static_cast<UISpeedUpManager*>(MergeViews::speedUp.Get());
    ASSERT_NE(speedUp, nullptr);
    for (int i = 0; i < 85 * 4; ++i) engine->Frame(0.25f);  // coarse frames: the timer runs on game time
    // 85 × 4 frames of 0.25 s make 85 seconds, still short of the limit, so neither kind of offer
    // may have appeared.
    EXPECT_EQ(bonus, 0);
    EXPECT_FALSE(speedUp->_TransformSpeedUpHud->activeSelf());
    // Another 24 frames add 6 seconds and bring the total to 91, just past the limit.
    for (int i = 0; i < 6 * 4; ++i) engine->Frame(0.25f);
    // The timer may pick either offer, so the test adds both outcomes. A sum of 1 rules out no
    // offer as well as two at once.
    EXPECT_EQ(bonus + int(speedUp->_TransformSpeedUpHud->activeSelf()), 1) << "one offer after 90 s";
}

TEST_F(HudTest, APanelButtonWithoutItsPanelSaysComingSoonInThePlayersLanguage) {
    LoadScene();
    UIGameManager* hud = Hud();
    MessageManager* messages = MessageManager::Instance();
    ASSERT_TRUE(hud && messages);
    // One tap on a panel button: the action behind it, whether the HUD accepts taps, and the toast
    // expected afterwards.
    struct Case {
        const char* name;
        const char* language;
        std::function<void()> open;
        bool interact;
        std::string toast;  // empty: no coming-soon toast
    };
    const Case cases[] = {
        {"no panel", "en", [] {}, true, "Coming soon!"},
        {"no panel", "de", [] {}, true, "Kommt bald!"},
        {"no panel", "ja", [] {}, true, "近日公開！"},
        {"a panel opens", "en", [hud] { hud->OpenSpeedUp(); }, true, ""},
        {"the panel shows its own message", "en",
         [] { ApplicationManager::Instance()->AlertNoMorePark(); }, true, ""},
        {"buttons locked", "en", [] {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        // Switched before the tap, so the door must look its text up when it is used.
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(c.language));
        Seconds(3);  // any earlier toast has gone
        hud->_IsInteractReady = c.interact;
        // PanelDoor wraps a button's action and returns the callable run here at once. The cases
        // pin its rule: the toast appears when an accepted tap neither opens a panel nor shows a
        // message of its own.
        HudLayout::PanelDoor(hud, c.open)();
        hud->_IsInteractReady = true;
        // The enabled flag is needed besides the text, because the message manager may still hold
        // the text of a toast that has gone.
        bool comingSoon = messages->_IsEnableMessage && messages->currentText() == c.toast;
        EXPECT_EQ(comingSoon, !c.toast.empty()) << messages->currentText();
        // With an empty expected toast the comparison above cannot notice an unwanted one, so it
        // is ruled out by its text. The cases without a toast all run in English.
        if (c.toast.empty() && messages->_IsEnableMessage) {
            EXPECT_NE(messages->currentText(), "Coming soon!");
        }
        // Closes the panel that one of the cases opens; left open, it would carry over into the
        // next case.
        if (SpeedUpManager* speedUp = SpeedUpManager::Instance()) speedUp->DisableHud();
    }
}

TEST_F(HudTest, TheOfferTimerKeepsOfferingWhenABonusPanelIsMissingOrRefuses) {
    LoadScene();
    auto* speedUp = static_cast<UISpeedUpManager*>(MergeViews::speedUp.Get());
    OfferTimer* offers = OfferTimer::Instance();
    ASSERT_TRUE(speedUp && offers);
    struct Case {
        const char* name;
        bool hook;
    };
    for (Case c : {Case{"no bonus panel", false}, Case{"the bonus panel refuses", true}}) {
        SCOPED_TRACE(c.name);
        // Cleared in both cases, so that a hook already installed cannot answer in the case that
        // expects none.
        MergeHooks::openBonus = nullptr;
        if (c.hook) MergeHooks::openBonus = [] { return false; };
        // Every draw opens the speed-up offer; closing it schedules the next one.
        for (int round = 0; round < 8; ++round) {
            // Drops the waiting call and draws directly, so a round needs no 90 seconds and the
            // scheduled draw cannot fire in between.
            offers->CancelInvokeRandomOpen();
            offers->RandomOpen();
            // Stops the test here, because closing a panel that never opened would say nothing
            // about the next offer.
            ASSERT_TRUE(speedUp->_TransformSpeedUpHud->activeSelf()) << "round " << round;
            speedUp->Close();
            EXPECT_TRUE(offers->IsScheduled());
            Seconds(0.1f);
        }
    }
}

}  // namespace
}  // namespace meadow
