// Faults found in a review of the merge world, each pinned by the case that
// showed it: a drag onto an equal animal that already touches it.
#include "merge/AnimalBehavior.h"
#include "merge/GameManager.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

class ReviewMergeTest : public MergeTest {};

// Counts the trigger contacts its object starts.
struct ContactProbe : Component {
    int entered = 0;
    void OnTriggerEnter(Collider*) override { ++entered; }
};

// Two equal animals that came to stand overlapping (a walk, a new animal next
// to its twin) share no new contact when one is dragged onto the other: the
// merge must still happen on the drag, not only after the pair was pulled apart.
TEST_F(ReviewMergeTest, DraggingOntoAnEqualAnimalThatAlreadyTouchesMerges) {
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

}  // namespace
}  // namespace meadow
