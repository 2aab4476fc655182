// The drag and the merge, end to end: the real TouchDrag picks the animal
// under an injected press, the physics layers let only equal levels touch, the
// contact merges at once, a drop puts the animal back, the trash takes it.
#include "merge/AnimalBehavior.h"
#include "merge/BaseAnimalComponent.h"
#include "merge/DragAnimal.h"
#include "merge/EarningManager.h"
#include "merge/GameManager.h"
#include "merge/MergeLayers.h"
#include "merge/MergeTestSupport.h"
#include "merge/MergeWorld.h"
#include "merge/PointManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

class DragMergeTest : public MergeTest {
protected:
    // Two animals on points 0 and 1, standing still where they were placed.
    void TwoAnimals(int levelA, int levelB) {
        StartWorld();
        a = Create(levelA, 0);
        b = Create(levelB, 1);
        ASSERT_TRUE(a && b);
        Settle(a);
        Settle(b);
        aStart = a->transform()->position();
    }
    // Press on a, drag it over b (finger still down), `frames` frames later.
    void DragAOntoB(int frames = 3) {
        Press(aStart);
        Frames(1);
        MoveTo(b->transform()->position());
        Frames(frames);
    }
    AnimalBehavior* a = nullptr;
    AnimalBehavior* b = nullptr;
    Vector3 aStart;
};

TEST_F(DragMergeTest, DraggingOntoAnEqualAnimalMergesAtContactBeforeRelease) {
    TwoAnimals(5, 5);
    Vector3 targetPoint = points()->animalTrans[1]->position();
    // Without an offer panel the rare super-merge draw merges normally too, so any draw merges.
    Press(aStart);
    Frames(1);
    EXPECT_EQ(a->GetPlayerState(), PlayerState::InDrag);
    MoveTo(b->transform()->position());
    Frames(3);
    // Finger still down: the merge happened on contact.
    ASSERT_EQ(points()->AnimalCount(), 1);
    std::vector<AnimalBehavior*> live = points()->Animals();
    EXPECT_EQ(live[0]->level, 6);
    EXPECT_EQ(live[0]->focusTrans->position(), targetPoint);
    EXPECT_EQ(PlayerData::LastLevelUnlocked, 6);
    EXPECT_EQ(game->_NumberBaseActive, 1);
    // The dragged animal's point is free again; the target's point holds the new animal.
    EXPECT_EQ(points()->GetUnusedPoint() != 1, true);
    Release();
    Frames(2);
    EXPECT_EQ(points()->AnimalCount(), 1);
}

// Counts the trigger contacts its object starts.
struct ContactProbe : Component {
    int entered = 0;
    void OnTriggerEnter(Collider*) override { ++entered; }
};

// Two equal animals that came to stand overlapping (a walk, a new animal next
// to its twin) share no new contact when one is dragged onto the other: the
// merge must still happen on the drag, not only after the pair was pulled apart.
TEST_F(DragMergeTest, DraggingOntoAnEqualAnimalThatAlreadyTouchesMerges) {
    StartWorld();
    AnimalBehavior* a = Create(5, 0);
    AnimalBehavior* b = Create(5, 1);
    ASSERT_TRUE(a && b);
    Settle(a);
    Settle(b);
    Vector3 aStart = a->transform()->position();
    // b walks half over a: the physics sees them touch while nobody drags.
    auto* probe = b->gameObject()->AddComponent<ContactProbe>();
    Tweens::Move(b->transform(), aStart + Vector3{0.6f, 0, 0}, 0.5f);
    Run(1.0f);
    ASSERT_EQ(probe->entered, 1);
    ASSERT_EQ(points()->AnimalCount(), 2);

    // Grabbing a already moves it within the contact: the pair merges with the finger down.
    Press(aStart - Vector3{0.3f, 0, 0});
    Frames(1);
    MoveTo(b->transform()->position());
    Frames(3);
    ASSERT_EQ(points()->AnimalCount(), 1);
    EXPECT_EQ(points()->Animals()[0]->level, 6);
    Release();
    Frames(2);
    EXPECT_EQ(points()->AnimalCount(), 1);
}

TEST_F(DragMergeTest, DraggingOverAnotherLevelDoesNothingAndTheDropReturnsTheAnimal) {
    TwoAnimals(3, 4);
    EXPECT_NE(a->layer, b->layer);
    DragAOntoB(5);
    EXPECT_EQ(points()->AnimalCount(), 2);
    EXPECT_EQ(a->GetPlayerState(), PlayerState::InDrag);
    EXPECT_NEAR((a->transform()->position() - b->transform()->position()).Magnitude(), 0.0f, 0.3f);
    Release();
    Frames(2);
    EXPECT_EQ(a->GetPlayerState(), PlayerState::IdleStand);
    EXPECT_EQ(a->transform()->position(), aStart);
    EXPECT_EQ(Levels(), (std::vector<int>{3, 4}));
}

TEST_F(DragMergeTest, TheTrashTakesTheDraggedAnimalOnlyAndPaysNothing) {
    StartWorld();
    AnimalBehavior* walker = Create(2, 2);
    AnimalBehavior* dragged = Create(2, 3);
    Settle(walker);
    Settle(dragged);
    GameObject* trash = GameObject::Find("Trash");
    ASSERT_NE(trash, nullptr);
    double coins = PlayerData::Coins;
    // An animal that merely stands inside the trash stays.
    walker->transform()->SetPosition(trash->transform()->position());
    Frames(3);
    EXPECT_TRUE(points()->IsLive(walker->gameObject()));
    walker->transform()->SetPosition(walker->focusTrans->position());
    Frames(2);

    Press(dragged->transform()->position());
    Frames(1);
    MoveTo(trash->transform()->position());
    Frames(3);
    EXPECT_FALSE(points()->IsLive(dragged->gameObject()));
    EXPECT_EQ(points()->AnimalCount(), 1);
    EXPECT_EQ(PlayerData::Coins, coins);
    Release();
    Frames(1);
}

TEST_F(DragMergeTest, TwoTopLevelAnimalsDoNotMergeAndTheDragSnapsBack) {
    TwoAnimals(30, 30);
    EXPECT_EQ(a->layer, b->layer);
    DragAOntoB(4);
    EXPECT_EQ(points()->AnimalCount(), 2);
    Release();
    Frames(2);
    EXPECT_EQ(a->transform()->position(), aStart);
}

TEST_F(DragMergeTest, WhileAnAnimalIsDraggedItsEqualsAreHighlighted) {
    StartWorld();
    AnimalBehavior* dragged = Create(3, 0);
    AnimalBehavior* twin = Create(3, 1);
    AnimalBehavior* triplet = Create(3, 2);
    AnimalBehavior* other = Create(4, 3);
    ASSERT_TRUE(dragged && twin && triplet && other);
    Settle(dragged);
    auto* drag = dragged->gameObject()->GetComponent<DragAnimal>();
    drag->OnDragStart();
    EXPECT_TRUE(twin->IsHighlighted());
    EXPECT_TRUE(triplet->IsHighlighted());
    EXPECT_FALSE(other->IsHighlighted());
    EXPECT_FALSE(dragged->IsHighlighted());
    drag->OnDragEnd();
    for (AnimalBehavior* a : {dragged, twin, triplet, other}) EXPECT_FALSE(a->IsHighlighted());
    // A merge clears them too.
    drag->OnDragStart();
    game->SetMergeObj(dragged->gameObject(), twin->gameObject());
    game->NormalMerge();
    EXPECT_FALSE(triplet->IsHighlighted());
}

TEST_F(DragMergeTest, ADraggedAnimalKeepsEarningAlsoWhenGrabbedWhileItAppears) {
    for (bool appearing : {true, false}) {
        SCOPED_TRACE(appearing ? "grabbed while it appears" : "grabbed standing");
        ResetEngine();
        PlayerData::animalData.l_animalData.clear();  // each case on an empty field
        StartWorld();
        PlayerData::Coins = 0;
        PlayerData::CoinUnit = 0;
        AnimalBehavior* a = Create(2, 0);
        ASSERT_NE(a, nullptr);
        Frames(appearing ? 3 : 30);
        EXPECT_EQ(a->transform()->localScale().x < 0.99f, appearing);
        auto* drag = a->gameObject()->GetComponent<DragAnimal>();
        drag->OnDragStart();
        Frames(2);
        drag->OnDragEnd();
        EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 1e-4);
        Run(9);
        EXPECT_GT(PlayerData::Coins, 0) << "its payout cycle runs";
        EXPECT_DOUBLE_EQ(EarningManager::Instance()->ProfitPerSec(), 20);
    }
}

}  // namespace
}  // namespace meadow
