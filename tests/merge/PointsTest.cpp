// Points, layers and the saved list: who owns which point and layer, what
// happens when they run out, and the order the save keeps.
#include "core/PlayerData.h"
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeLayers.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

using PointsTest = MergeTest;

TEST_F(PointsTest, EqualLevelsShareOneLayerThatMeetsOnlyItselfAndTheTrash) {
    StartWorld();
    AnimalBehavior* a = Create(2);
    AnimalBehavior* b = Create(2);
    AnimalBehavior* c = Create(3);
    EXPECT_EQ(a->layer, b->layer);
    EXPECT_NE(a->layer, c->layer);
    // Layers are handed out in order of creation, not by level: level 2 came first and holds L1,
    // level 3 follows with L2.
    EXPECT_EQ(Layers::LayerToName(a->layer), "L1");
    EXPECT_EQ(Layers::LayerToName(c->layer), "L2");
    EXPECT_EQ(a->gameObject()->layer(), a->layer);
    EXPECT_EQ(points()->LayerUseCount(a->layer), 2);

    int l1 = Layers::NameToLayer("L1"), l2 = Layers::NameToLayer("L2"), trash = Layers::NameToLayer("Trash");
    // The fifteen merge layers have consecutive numbers, so L15 lies 14 above L1.
    EXPECT_EQ(l2, l1 + 1);
    EXPECT_EQ(Layers::NameToLayer("L15"), l1 + 14);
    // False means the two layers do collide. A layer has to meet itself, or equal animals would
    // never touch and merge, and it has to meet the trash.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(l1, l1));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(l1, trash));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(l1, l2));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(l1, Layers::Default));
}

TEST_F(PointsTest, TheLastAnimalOfALevelGivesItsLayerBackToTheNextNewLevel) {
    StartWorld();
    AnimalBehavior* one = Create(1);    // L1
    AnimalBehavior* two = Create(2);    // L2
    Create(3);                          // L3
    int freed = one->layer;
    points()->RemoveAnimal(one->gameObject());
    EXPECT_EQ(points()->LayerUseCount(freed), 0);
    // With its last animal gone the level holds no layer, which LayerOf reports as -1.
    EXPECT_EQ(points()->LayerOf(PoolEnums::AnimalPool(1)), -1);
    // Removing twice (a stale call) changes nothing more.
    points()->RemoveAnimal(one->gameObject());
    EXPECT_EQ(points()->AnimalCount(), 2);
    EXPECT_EQ(game->_NumberBaseActive, 2);
    AnimalBehavior* seven = Create(7);
    // Level 7 takes the freed L1 rather than the next unused layer after L3, and the layer of
    // level 2 keeps its single user.
    EXPECT_EQ(seven->layer, freed);
    EXPECT_EQ(points()->LayerUseCount(two->layer), 1);
}

TEST_F(PointsTest, AFullFieldCreatesNothingAndLevelsAreClampedToTheTable) {
    StartWorld(3);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Create(1), nullptr);
    // The fourth animal finds no point: both ways of creating one return null, and neither the
    // list nor the active counter may change.
    EXPECT_EQ(Create(2), nullptr);
    EXPECT_EQ(game->SetBoxReward(2), nullptr);
    EXPECT_EQ(points()->AnimalCount(), 3);
    EXPECT_EQ(game->_NumberBaseActive, 3);
    EXPECT_FALSE(game->IsFreeIndexGrid());

    // A merge result goes to the target's point even when all others are taken.
    AnimalBehavior* first = points()->Animals()[0];
    // Read while the animal still holds its point, because the removal gives the point back.
    int point = points()->GetFocusTransIndex(first->focusTrans);
    points()->RemoveAnimal(first->gameObject());
    AnimalBehavior* top = Create(31, point);
    ASSERT_NE(top, nullptr);
    // The table ends at level 30, so 31 is lowered to 30; further down, 0 is raised to 1.
    EXPECT_EQ(top->level, 30);
    EXPECT_EQ(points()->GetFocusTransIndex(top->focusTrans), point);
    // The field is full again, so a point has to be freed before the next animal can be made.
    points()->RemoveAnimal(top->gameObject());
    AnimalBehavior* low = Create(0);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->level, 1);
}

TEST_F(PointsTest, TheFieldLimitComesFromThePlayerLevel) {
    // Set before the start with limits of 2 and 4 animals. The field has 15 points, so the player
    // level is what stops creation here, not a lack of points.
    levels = LevelData({{1, 100, 2, 2}, {2, 100, 4, 4}});
    StartWorld();
    EXPECT_EQ(game->GetMaxAnimalActive(), 2);
    Create(1);
    Create(1);
    EXPECT_FALSE(game->IsFreeIndexGrid());
    // Rewards may put one animal over the limit; not more.
    EXPECT_NE(Create(1), nullptr);
    // Two allowed plus one extra makes three; the fourth is refused even though points are free.
    EXPECT_EQ(Create(1), nullptr);
    PlayerData::Level = 2;
    game->InstanceBase();
    EXPECT_EQ(game->GetMaxAnimalActive(), 4);
    // Three animals under the new limit of 4 leave room for one more.
    EXPECT_TRUE(game->IsFreeIndexGrid());
}

TEST_F(PointsTest, TwoOfALevelAreFoundForTheMergeLessonInCreationOrder) {
    StartWorld();
    Create(1);
    AnimalBehavior* a = Create(2);
    Create(3);
    // Levels 1, 2 and 3 hold no equal pair, so the result is empty rather than a single animal.
    EXPECT_TRUE(points()->GetRandomFreeToUseItem().empty());
    AnimalBehavior* b = Create(2);
    // Despite the method's name the result is fixed: the older animal of the pair comes first, and
    // the level 3 made between them is skipped.
    EXPECT_EQ(points()->GetRandomFreeToUseItem(), (std::vector<AnimalBehavior*>{a, b}));
}

TEST_F(PointsTest, TheSavedListComesBackInOrderAndIsSavedInTheSameOrder) {
    // Deliberately unsorted and with a duplicate, so sorting or merging entries on the way would
    // show.
    PlayerData::animalData.l_animalData = {3, 1, 1};
    StartWorld();
    EXPECT_EQ(Levels(), (std::vector<int>{3, 1, 1}));
    PlayerData::SaveAnimalData();
    // Emptied in memory so that the list compared below can only have come from the store.
    PlayerData::animalData.l_animalData.clear();
    PlayerData::LoadAnimalData();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3, 1, 1}));
}

TEST_F(PointsTest, TheFirstStartGivesOneLevelOneAnimalOnlyOnce) {
    // A missing key marks a first start, which gives the animal.
    PlayerPrefs::DeleteKey("FirstEgg");
    StartWorld();
    EXPECT_EQ(Levels(), (std::vector<int>{1}));
    // Without a saved animal only a second gift could fill the field after the restart, so an
    // empty field shows that the first start was remembered.
    PlayerData::animalData.l_animalData.clear();
    Restart();
    EXPECT_TRUE(Levels().empty());
}

}  // namespace
}  // namespace meadow
