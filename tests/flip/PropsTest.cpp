// The room props acting on the bottle through real physics: the toaster's
// relaunch, the fan's push and its reach, the skateboard's ride and the
// moving shelf's single motion.
#include <cmath>

#include "FlipJump/BottleControl.h"
#include "FlipJump/RoomProps.h"
#include "FlipTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

class PropsTest : public FlipTest {
protected:
    BottleControl* Stage() {
        StartStage();
        MakeBox("Floor", -10, 40, -0.5f, 0);
        MakeBox("Table", -1, 1, 0.8f, 0.9f);
        BottleControl* b = MakeBottle({0, 0.9f, 0});
        Frame(5);
        return b;
    }
    GameObject* Trigger(const char* name, float x0, float x1, float y0, float y1) {
        GameObject* go = MakeBox(name, x0, x1, y0, y1);
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        return go;
    }
};

TEST_F(PropsTest, AToasterRelaunchesTheBottleLikeAFirstJump) {
    BottleControl* b = Stage();
    b->gameObject()->AddComponent<ToasterKick>()->bottle = b;
    // The slot lies where the bottle comes down after its air kick.
    GameObject* slot = Trigger("ToasterSlot", 2.0f, 4.0f, 0.0f, 1.2f);
    slot->SetTag("Toaster");
    auto* toaster = slot->AddComponent<RoomToaster>();
    GameObject* toast = MakeBox("Toast", 6, 6.2f, 0, 0.3f);
    toaster->firstToast = toast->AddComponent<Rigidbody>();
    Tap();
    Frame(10);
    Tap();  // the air kick
    ASSERT_EQ(b->count, 1);
    int kicks = 0;
    b->OnKicked.Subscribe([&](int) { ++kicks; });
    for (int i = 0; i < 120 && kicks == 0; ++i) Frame();
    ASSERT_EQ(kicks, 1);
    EXPECT_EQ(b->jumps, 1);
    EXPECT_EQ(b->count, 0);  // the air kick is there again
    EXPECT_GT(b->body->velocity().y, 10.0f);
    // The toasts pop a second later and go quiet when the toaster does.
    slot->SetActive(false);
    EXPECT_TRUE(toaster->firstToast->isKinematic());
    EXPECT_EQ(toast->layer(), Layers::NameToLayer("IgnoreCollision"));
}

TEST_F(PropsTest, AFanPushesHarderTheCloserTheBottleIs) {
    struct Case {
        double bottleX, fanX, reach, power;
    };
    for (Case c : {Case{1, 0, 2, 0.5}, Case{0, 0, 2, 1}, Case{-3, 0, 2, 1}, Case{2, 0, 2, 0}, Case{2.5, 0, 2, -0.25},
                   Case{1, 0, 0, -1}}) {
        SCOPED_TRACE(c.bottleX);
        EXPECT_NEAR(DeskFanBlow::Power(c.bottleX, c.fanX, c.reach), c.power, 1e-9);
    }
    BottleControl* b = Stage();
    GameObject* fanObject = Trigger("Fan", -0.5f, 2.0f, 0.5f, 3.0f);
    auto* fan = fanObject->AddComponent<DeskFanBlow>();
    GameObject* fanBody = GameObject::Create("FanBody");
    fanBody->transform()->SetPosition({-1.0f, 0, 0});
    fan->fan = fanBody->transform();
    Frame(2);
    ASSERT_TRUE(fan->trackingBottle);
    // One unit right of the fan: an acceleration of 5 to the right (0.1 per step).
    b->isInAir = true;  // off the table: its own gravity aside, nothing else moves it sideways
    b->body->SetPosition({0, 2.0f, 0});
    b->transform()->SetPosition({0, 2.0f, 0});
    b->body->SetVelocity(Vector3::Zero());
    Frame(1);
    EXPECT_NEAR(b->body->velocity().x, 5.0f * 0.02f, 0.01f);
    // Two units or more away: tracking ends.
    b->body->SetPosition({1.2f, 2.0f, 0});
    b->transform()->SetPosition({1.2f, 2.0f, 0});
    Frame(2);
    EXPECT_FALSE(fan->trackingBottle);
}

TEST_F(PropsTest, ASkateboardCarriesTheBottleAndLetsItGo) {
    BottleControl* b = Stage();
    GameObject* board = MakeBox("Skateboard", 1.6f, 2.8f, 0.7f, 0.8f);
    GameObject* ride = Trigger("SkateboardRide", 1.6f, 2.8f, 0.8f, 1.4f);
    ride->transform()->SetParent(board->transform());
    GameObject* dest = GameObject::Create("Destination");
    dest->transform()->SetPosition({7.2f, 0, 0});
    auto* mover = ride->AddComponent<SkateboardMover>();
    mover->thisTransform = board->transform();
    mover->destination = dest->transform();
    mover->duration = 1.0f;
    Tap();
    for (int i = 0; i < 120 && !mover->moving; ++i) Frame();
    ASSERT_TRUE(mover->moving);
    EXPECT_EQ(b->transform()->parent(), board->transform());
    TweenHandle first = mover->tweener;
    Frame(80);
    EXPECT_NEAR(board->transform()->position().x, 7.2f, 0.01f);
    EXPECT_GT(b->transform()->position().x, 6.0f);  // it rode along
    // A second entry does not restart the ride; leaving lets go.
    mover->OnTriggerEnter(b->box);
    EXPECT_EQ(mover->tweener, first);
    EXPECT_EQ(b->transform()->parent(), board->transform());
    Tap();
    Frame(40);
    EXPECT_EQ(b->transform()->parent(), nullptr);
}

TEST_F(PropsTest, AMovingShelfRunsOneMotionAndFollowsItsCurve) {
    StartStage();
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({3, 0, 0});
    GameObject* shelf = GameObject::Create("Shelf", holder);
    shelf->AddComponent<BoxCollider>()->SetSize({1.2f, 0.12f, 1.2f});
    Rigidbody* body = shelf->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* mover = shelf->AddComponent<VerticalMover>();
    mover->minY = 0.5f;
    mover->maxY = 2.0f;
    mover->timeAnim = 1.0f;
    Frame(1);
    shelf->SetActive(false);
    shelf->SetActive(true);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    double start = Time::timeAsDouble();
    for (int i = 0; i < 120; ++i) {
        Frame();
        float want = VerticalMover::LocalYAt(Time::timeAsDouble() - start, 0.5f, 2.0f, 1.0f);
        ASSERT_NEAR(shelf->transform()->position().y, want, 0.12f) << "at " << Time::timeAsDouble() - start;
    }
    EXPECT_FLOAT_EQ(VerticalMover::LocalYAt(1.0, 0.5f, 2.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(VerticalMover::LocalYAt(2.0, 0.5f, 2.0f, 1.0f), 0.5f);
}

}  // namespace
}  // namespace meadow
