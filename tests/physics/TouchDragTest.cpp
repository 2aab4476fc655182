// The touch-drag component: picking by ray, moving on the plane, the order of
// its callbacks, UI presses, and ending on removal.
#include "PhysicsTestSupport.h"
#include "platform/input/PointerRay.h"
#include "platform/input/TouchDrag.h"

namespace meadow::physics_test {
namespace {

// The callbacks and the recorder share one log, so a test can compare the order and the positions
// of everything reported as plain strings. Each input helper injects one pointer event and then
// steps once, so two events never fall into the same step.
class TouchDragTest : public PhysicsTest {
protected:
    // A camera looking straight down: screen pixel (x, y) is world (x/100, z = y/100).
    void SetUp() override {
        // The ray starts at height 10, above every collider used here, so the highest collider
        // under a pixel is the nearest hit. Pixel (110, 90) gives a ray down through x = 1.1, z =
        // 0.9.
        PointerRay::Set([](Vector2 s) { return Ray{{s.x / 100, 10, s.y / 100}, {0, -1, 0}}; });
        animal = Box("Animal", {1, 0.5f, 1});
        Kinematic(animal)->SetUseGravity(false);
        drag = animal->AddComponent<TouchDrag>();
        drag->onDragStart.Add([this](const TouchDrag::Gesture& g) { Note("start", g); });
        drag->onDrag.Add([this](const TouchDrag::Gesture& g) { Note("move", g); });
        drag->onDragEnd.Add([this](const TouchDrag::Gesture& g) { Note("end", g); });
        Steps(1);
    }
    // The ray function is set statically and would otherwise outlive the fixture.
    void TearDown() override { PointerRay::Reset(); }

    void Note(const char* what, const TouchDrag::Gesture& g) {
        EXPECT_EQ(g.drag, drag);
        char line[64];
        // Two decimals keep rounding noise out of the string comparisons.
        std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f", what, g.position.x, g.position.y, g.position.z);
        log.push_back(line);
    }
    void Press(Vector2 p, bool overUI = false) {
        Input::InjectPointerDown(p);
        // Set between the press and the step, so the step that handles the press already sees the
        // flag.
        if (overUI) Input::SetPointerOverUI(true);
        Steps(1);
    }
    void MoveTo(Vector2 p) {
        Input::InjectPointerMove(p);
        Steps(1);
    }
    void Release(Vector2 p) {
        Input::InjectPointerUp(p);
        Steps(1);
    }

    GameObject* animal = nullptr;
    TouchDrag* drag = nullptr;
};

TEST_F(TouchDragTest, DragMovesTheObjectOnItsPlaneAndReportsStartMovesAndEndInOrder) {
    // The start is reported at the object's own place (1, 1); the following move puts its centre
    // on the pressed point (1.1, 0.9), so the grab offset is not kept.
    Press({110, 90});  // on the animal, a little off its centre
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_TRUE(TouchDrag::AnyDragging());
    MoveTo({300, 200});
    MoveTo({300, 200});  // no move, no callback
    MoveTo({350, 250});
    ExpectNear(animal->transform()->position(), {3.5f, 0.5f, 2.5f}, 1e-5f);
    // Letting go at a new point gives a last move to it before the end, and both report the same
    // position. Height stays 0.5 throughout.
    Release({400, 250});
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_FALSE(TouchDrag::AnyDragging());
    EXPECT_EQ(log, (std::vector<std::string>{"start 1.00 0.50 1.00", "move 1.10 0.50 0.90", "move 3.00 0.50 2.00",
                                             "move 3.50 0.50 2.50", "move 4.00 0.50 2.50", "end 4.00 0.50 2.50"}));
    MoveTo({500, 500});
    ExpectNear(animal->transform()->position(), {4, 0.5f, 2.5f}, 1e-5f);  // no drag after the release
}

struct PressCase {
    const char* label;
    Vector2 at;
    bool overUI;
    bool blocker;  // another collider above the animal
    bool starts;
};

class TouchDragPressTest : public TouchDragTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TouchDragPressTest, OnlyAPressThatPicksThisObjectFirstStartsADrag) {
    const PressCase& k = GetParam();
    // The leaf is centred at height 2 and the animal at 0.5, so the ray from above meets the leaf
    // first.
    if (k.blocker) Box("Leaf", {1, 2, 1});
    Press(k.at, k.overUI);
    // A move of one whole unit would be logged if a drag had started, so an empty log proves that
    // none did.
    MoveTo({k.at.x + 100, k.at.y});
    EXPECT_EQ(drag->IsDragging(), k.starts);
    EXPECT_EQ(!log.empty(), k.starts);
    Release({k.at.x + 100, k.at.y});
}

INSTANTIATE_TEST_SUITE_P(Presses, TouchDragPressTest,
                         ::testing::Values(PressCase{"OnTheObject", {100, 100}, false, false, true},
                                           PressCase{"BesideTheObject", {200, 100}, false, false, false},
                                           PressCase{"OverUI", {100, 100}, true, false, false},
                                           PressCase{"HiddenByANearerCollider", {100, 100}, false, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TouchDragTest, RemovingOrDisablingTheComponentEndsItsDrag) {
    Press({100, 100});
    // The end must be reported inside this call, as no step runs before the log is read.
    drag->SetEnabled(false);
    EXPECT_EQ(log.back(), "end 1.00 0.50 1.00");
    EXPECT_FALSE(TouchDrag::AnyDragging());
    Release({100, 100});
    drag->SetEnabled(true);

    log.clear();
    Press({100, 100});
    ASSERT_TRUE(drag->IsDragging());
    // Counting stops at once, while the log is read only after a step. Pressing exactly on the
    // centre means no move appears between start and end.
    animal->RemoveComponent(drag);
    EXPECT_FALSE(TouchDrag::AnyDragging()) << "a drag being removed no longer counts";
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1.00 0.50 1.00", "end 1.00 0.50 1.00"}));
    Release({100, 100});
}

TEST_F(TouchDragTest, ADraggedTriggerEntersTheTriggersItIsDraggedInto) {
    animal->GetComponent<Collider>()->SetIsTrigger(true);
    Record(Trigger("Trash", {4, 0.5f, 1}));
    Press({100, 100});
    // Six moves of half a unit, from x = 1.5 to x = 4, carry the animal onto the other trigger.
    for (int x = 150; x <= 400; x += 50) MoveTo({float(x), 100});
    EXPECT_EQ(Count("Trash TriggerEnter Animal"), 1);
    Release({400, 100});
}

}  // namespace
}  // namespace meadow::physics_test
