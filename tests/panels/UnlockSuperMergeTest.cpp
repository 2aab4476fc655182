// The unlock panel on a new highest level and its video gift, and the
// super-merge offer: +2 after its video, the free merge, the top level.
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/PointManager.h"
#include "mergeview/MergeViewFixture.h"
#include "panels/EconomyTestSupport.h"
#include "panels/SuperMergeManager.h"
#include "panels/UISuperMergeManager.h"
#include "platform/engine/Random.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

class UnlockTest : public EconomyTest {
protected:
    void Merge(AnimalBehavior* a, AnimalBehavior* b) {
        game->SetMergeObj(a->gameObject(), b->gameObject());
        game->NormalMerge();
    }
};

TEST_F(UnlockTest, OnlyANewHighestLevelOpensThePanelAndTheVideoPaysTheGift) {
    PlayerData::LastLevelUnlocked = 4;
    SetCoins(0);
    StartEconomy();
    ApplicationManager* app = ApplicationManager::Instance();
    std::vector<std::string> events;
    GameHooks::recordEvent = [&](const std::string& key, bool) { events.push_back(key); };

    Merge(Create(4), Create(4));
    ASSERT_TRUE(unlock->IsOpen());
    EXPECT_EQ(app->CurrentDialog(), unlock);
    EXPECT_EQ(PlayerData::LastLevelUnlocked, 5);
    EXPECT_EQ(PlayerData::Read<int>(UnlockManager::AmmountCarStr, 0), 5);
    // Level 5 of the test table: 50 a second, 2 s cycles, 30 levels.
    double gift = 50.0 * 2.0 * (7.5 / 30.0 + 1.0) * 125.0;
    EXPECT_NEAR(Plain(unlock->_addCoin, unlock->_addCoinUnit), gift, 1e-2);
    EXPECT_TRUE(events.empty());  // tracked from level 10 on

    // A video that does not complete pays nothing and leaves the panel open.
    NoVideos();
    unlock->AddCoinsAds();
    EXPECT_TRUE(unlock->IsOpen());
    EXPECT_NEAR(CoinsNow(), 0, 1e-9);
    VideosComplete();
    unlock->AddCoinsAds();
    EXPECT_FALSE(unlock->IsOpen());
    EXPECT_EQ(app->CurrentDialog(), nullptr);
    EXPECT_NEAR(CoinsNow(), gift, 1e-2);
    EXPECT_EQ(placements.back(), UnlockManager::Placement);
    unlock->AddCoinsOnComplete();  // a late second answer pays nothing more
    EXPECT_NEAR(CoinsNow(), gift, 1e-2);

    // Another level 5 is not new.
    Merge(Create(4), Create(4));
    EXPECT_FALSE(unlock->IsOpen());
}

TEST_F(UnlockTest, ClosingAtLevelTenOrMoreMayAskForARating) {
    int asked = 0;
    for (int level : {9, 10}) {
        SCOPED_TRACE(level);
        ResetEngine();
        PlayerData::LastLevelUnlocked = level - 1;
        StartEconomy();
        MergeHooks::openRatePrompt = [&] {
            ++asked;
            return true;
        };
        Merge(Create(level - 1), Create(level - 1));
        ASSERT_TRUE(unlock->IsOpen());
        unlock->DisableHud();
        EXPECT_EQ(asked, level == 10 ? 1 : 0);
    }
}

using SuperMergeTest = UnlockTest;

TEST_F(SuperMergeTest, TheOfferJumpsTwoLevelsAfterItsVideoOrMergesNormallyForFree) {
    StartEconomy();
    VideosComplete();
    // The video: 60 % of the draws give L + 2, the others L + 1.
    ASSERT_EQ(GameManager::SuperMergeTwoLevelsPercent, 60);
    int plusTwo = 0, plusOne = 0;
    for (int i = 0; i < 50; ++i) {
        AnimalBehavior* a = Create(3);
        AnimalBehavior* b = Create(3);
        game->SetMergeObj(a->gameObject(), b->gameObject());
        game->OpenSuperMerge();
        ASSERT_TRUE(offer->IsOpen());
        EXPECT_EQ(offer->Level(), 3);
        // While it is open other contacts wait.
        EXPECT_FALSE(game->CanMerge(a, b));
        offer->WatchAds();
        EXPECT_FALSE(offer->IsOpen());
        std::vector<int> levels = Levels();
        ASSERT_EQ(levels.size(), 1u);
        (levels[0] == 5 ? plusTwo : plusOne) += 1;
        EXPECT_TRUE(levels[0] == 5 || levels[0] == 4);
        points()->RemoveAnimal(points()->Animals().front()->gameObject());
    }
    EXPECT_EQ(plusTwo + plusOne, 50);
    EXPECT_GE(plusTwo, 22);
    EXPECT_GE(plusOne, 10);
    EXPECT_EQ(placements, std::vector<std::string>(50, "SuperMerge"));

    // The free button: exactly the normal merge.
    AnimalBehavior* a = Create(6);
    AnimalBehavior* b = Create(6);
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->OpenSuperMerge();
    offer->Free();
    EXPECT_EQ(Levels(), std::vector<int>{7});
    EXPECT_FALSE(game->IsSuperMergeOpen());
}

// The offer's badge on the animal two levels up says how likely that animal
// is, in every language, and fits its pill.
using SuperMergeViewTest = MergeViewFixture;

TEST_F(SuperMergeViewTest, TheBadgeTellsTheChanceOfTheTwoLevelJump) {
    LoadScene();
    ASSERT_TRUE(MergeHooks::openSuperMerge(7));
    UISuperMergeManager* view = SuperMergeManager::Instance()->mUI_superMergeMgr.Get();
    ASSERT_TRUE(view && view->_label_chance);
    const std::string percent = std::to_string(GameManager::SuperMergeTwoLevelsPercent);
    for (const std::string& language : ApplicationLanguage::GetSupportLanguage()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ApplicationLanguage::ChangeLanguage(language));
        engine->RunFrames(1);
        const std::string shown = view->_label_chance->text();
        EXPECT_NE(shown.find(percent), std::string::npos) << shown;
        EXPECT_EQ(shown.find('{'), std::string::npos) << shown;
        EXPECT_TRUE(view->_label_chance->Fits()) << shown;
        if (language == "en") EXPECT_EQ(shown, "60% chance");
    }
}

TEST_F(SuperMergeTest, TheTopLevelNeverMergesAndTheJumpStopsThere) {
    StartEconomy();
    VideosComplete();
    AnimalBehavior* a = Create(30);
    AnimalBehavior* b = Create(30);
    EXPECT_FALSE(game->CanMerge(a, b));
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->OpenSuperMerge();
    EXPECT_FALSE(offer->IsOpen());
    EXPECT_EQ(Levels(), (std::vector<int>{30, 30}));
    points()->RemoveAnimal(a->gameObject());
    points()->RemoveAnimal(b->gameObject());

    // Two of level 29 can jump no further than 30.
    for (int i = 0; i < 6; ++i) {
        AnimalBehavior* c = Create(29);
        AnimalBehavior* d = Create(29);
        game->SetMergeObj(c->gameObject(), d->gameObject());
        game->OpenSuperMerge();
        ASSERT_TRUE(offer->IsOpen());
        offer->WatchAds();
        std::vector<int> levels = Levels();
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0], 30);
        points()->RemoveAnimal(points()->Animals().front()->gameObject());
    }
}

}  // namespace
}  // namespace meadow
