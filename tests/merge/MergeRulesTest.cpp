// The merge rules behind the contact: a stored pair is merged only while both
// are still the same live animals of one level; the super merge's split; and
// the offer that holds the pair while it is open.
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeHooks.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "merge/RewardedAds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace meadow {
namespace {

class MergeRulesTest : public MergeTest {
protected:
    // A seed whose first integer draw in 0..99 is at least / below 40.
    static uint32_t SeedDrawing(bool high) {
        for (uint32_t seed = 1;; ++seed) {
            Random::InitState(seed);
            if ((Random::Range(0, 100) >= 40) == high) return seed;
        }
    }
};

TEST_F(MergeRulesTest, AStalePairIsNeverMerged) {
    StartWorld();
    AnimalBehavior* a = Create(4);
    AnimalBehavior* b = Create(4);
    game->SetMergeObj(a->gameObject(), b->gameObject());
    GameObject* reused = b->gameObject();
    points()->RemoveAnimal(reused);
    // The pool hands the same object out again as a new animal of that level.
    AnimalBehavior* again = Create(4);
    ASSERT_EQ(again->gameObject(), reused);
    game->NormalMerge();
    EXPECT_EQ(Levels(), (std::vector<int>{4, 4}));
    EXPECT_EQ(game->_NumberBaseActive, 2);
    EXPECT_EQ(points()->LayerUseCount(a->layer), 2);
}

TEST_F(MergeRulesTest, TheSuperMergeJumpsTwoLevelsSixTimesInTen) {
    struct Case {
        bool high;
        int level;
    };
    RewardedAds::isReady = [] { return true; };
    RewardedAds::show = [](const std::string&, std::function<void()> done, std::function<void()>) { done(); };
    for (Case c : {Case{true, 7}, Case{false, 6}}) {
        ResetEngine();
        PlayerData::animalData.l_animalData.clear();  // each case on an empty field
        StartWorld();
        AnimalBehavior* a = Create(5);
        AnimalBehavior* b = Create(5);
        int point = points()->GetFocusTransIndex(b->focusTrans);
        game->SetMergeObj(a->gameObject(), b->gameObject());
        Random::InitState(SeedDrawing(c.high));
        game->WatchAdsForSuperMerge();
        ASSERT_EQ(points()->AnimalCount(), 1);
        AnimalBehavior* made = points()->Animals()[0];
        EXPECT_EQ(made->level, c.level);
        EXPECT_EQ(points()->GetFocusTransIndex(made->focusTrans), point);
    }
}

TEST_F(MergeRulesTest, WhileTheOfferIsOpenContactsWaitAndTheFreeChoiceMergesNormally) {
    int offered = 0;
    MergeHooks::openSuperMerge = [&offered](int level) {
        offered = level;
        return true;
    };
    StartWorld();
    AnimalBehavior* a = Create(3);
    AnimalBehavior* b = Create(3);
    AnimalBehavior* c = Create(3);
    AnimalBehavior* d = Create(3);
    game->SetMergeObj(a->gameObject(), b->gameObject());
    game->OpenSuperMerge();
    EXPECT_EQ(offered, 3);
    EXPECT_TRUE(game->IsSuperMergeOpen());
    EXPECT_FALSE(game->CanMerge(c, d));
    game->NormalMerge();  // the free button
    EXPECT_EQ(Levels(), (std::vector<int>{3, 3, 4}));
    EXPECT_TRUE(game->CanMerge(c, d));
}

TEST_F(MergeRulesTest, ANewHighestLevelIsSavedAndReopensTheQuickBuyOffer) {
    int unlocked = 0;
    MergeHooks::unlockItemLevel = [&unlocked](int level) { unlocked = level; };
    PlayerData::LastLevelUnlocked = 5;
    StartWorld();
    PlayerData::ShowCarLv = 3;
    AnimalBehavior* a = Create(5);
    AnimalBehavior* b = Create(5);
    game->SetMergeObj(a->gameObject(), b->gameObject());
    int expBefore = PlayerData::Exp;
    game->NormalMerge();
    EXPECT_EQ(PlayerData::LastLevelUnlocked, 6);
    EXPECT_EQ(unlocked, 6);
    // Recomputed: ShowLevel of level 6 is 5 (the dearest affordable of 1..5).
    EXPECT_EQ(PlayerData::ShowCarLv, 5);
    // The experience is credited with the merge, not when the star arrives.
    EXPECT_EQ(PlayerData::Exp, expBefore + 6);
}

}  // namespace
}  // namespace meadow
