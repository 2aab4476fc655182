// Collision and trigger hooks: one enter and one exit per contact, the layer
// table, transform-moved bodies, children of bodies, safe destruction.
#include "PhysicsTestSupport.h"
#include "platform/physics/ContactPairs.h"

namespace meadow::physics_test {
namespace {

using ContactTest = PhysicsTest;

// Box and floor are both recorded so the two sides of one contact can be compared. The floor's top
// is at y = 0 and the box is 1 high, so it must come to rest with its centre at 0.5.
TEST_F(ContactTest, BoxFallingOnFloorEntersOnceWithNormalOutOfTheFloorAndExitsOnceWhenLifted) {
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* box = Box("Box", {0, 2, 0});
    auto* rb = box->AddComponent<Rigidbody>();
    Recorder* boxLog = Record(box);
    Recorder* floorLog = Record(floor);

    Steps(250);  // 5 s: lands, settles and falls asleep
    EXPECT_EQ(Count("Box CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Floor CollisionEnter Box"), 1);
    // The two lines are the two enters counted above, so any exit or repeated enter would raise
    // the size.
    EXPECT_EQ(log.size(), 2u) << "no exit while resting, not even once asleep";
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);

    ASSERT_EQ(boxLog->enters.size(), 1u);
    // The recorder keeps a copy of the collision, so it can still be read long after the step that
    // reported it.
    const Collision& c = boxLog->enters[0];
    EXPECT_EQ(c.gameObject, floor);
    EXPECT_EQ(c.collider, floor->GetComponent<BoxCollider>());
    // The floor has no Rigidbody, and the field describes the other side of the contact, not the
    // receiver.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts) {
        ExpectNear(p.normal, {0, 1, 0}, 1e-3f);
        EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
        EXPECT_NEAR(p.point.y, 0, 0.05f);
    }
    // The floor gets the same contact mirrored: the body named is the box's and the normal points
    // down, out of the box.
    ASSERT_EQ(floorLog->enters.size(), 1u);
    EXPECT_EQ(floorLog->enters[0].rigidbody, rb);
    ExpectNear(floorLog->enters[0].GetContact(0).normal, {0, -1, 0}, 1e-3f);

    // The jump lifts the box clear of the floor, which must end the contact even though the body
    // was asleep. After five steps it must be below 5 again, which shows that it is really
    // simulated and not just flagged as awake.
    box->transform()->SetPosition({0, 5, 0});
    Steps(5);
    EXPECT_EQ(Count("Box CollisionExit Floor"), 1);
    EXPECT_EQ(Count("Floor CollisionExit Box"), 1);
    EXPECT_FALSE(rb->IsSleeping()) << "a teleport wakes the body";
    EXPECT_LT(box->transform()->position().y, 5.0f);
}

// A kinematic probe on layer `probe` moves into and out of a trigger zone on
// layer `zone`; the table decides whether the pair meets.
struct LayerCase {
    int zone, probe;
    // ignoreB is read only when ignoreA is 0 or more.
    int ignoreA, ignoreB;  // -1: nothing ignored
    bool meets;
};

class LayerTableTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

// The table is set before the objects exist, so the pair is never judged under another table. The
// probe is a solid box, yet it gets trigger hooks because the zone is a trigger.
TEST_P(LayerTableTest, TriggersEnterAndExitOnceOnlyWhenTheTableLetsThePairMeet) {
    const LayerCase& k = GetParam();
    if (k.ignoreA >= 0) Physics::IgnoreLayerCollision(k.ignoreA, k.ignoreB);
    Record(Trigger("Zone", {0, 0, 0}, k.zone));
    GameObject* probe = Box("Probe", {5, 0, 0}, Vector3::One(), k.probe);
    Kinematic(probe);
    Record(probe);

    Steps(3);
    // Both boxes are 1 wide. At x = 0.5 the probe covers 0 to 1 and overlaps the zone's -0.5 to
    // 0.5; at x = 5 it starts at 4.5 and is well outside.
    probe->transform()->SetPosition({0.5f, 0, 0});
    Steps(3);
    probe->transform()->SetPosition({0.2f, 0, 0.1f});  // moving inside changes nothing
    Steps(3);
    probe->transform()->SetPosition({5, 0, 0});
    Steps(3);
    // Stays empty for a pair that must not meet, so the comparison below also fails on a stray
    // line from either object.
    std::vector<std::string> expected;
    if (k.meets)
        expected = {"Zone TriggerEnter Probe", "Probe TriggerEnter Zone", "Zone TriggerExit Probe",
                    "Probe TriggerExit Zone"};
    // Comparing the whole log checks order as well as number: for each event the zone is told
    // before the probe.
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LayerTableTest,
                         ::testing::Values(LayerCase{8, 8, -1, -1, true},    // default: every pair meets
                                           LayerCase{8, 9, 8, 9, false},     // the pair is ignored
                                           LayerCase{8, 9, 9, 8, false},     // ... whichever way it is named
                                           LayerCase{8, 9, 8, 8, true},      // another pair ignored
                                           LayerCase{8, 8, 8, 8, false},     // a layer with itself
                                           LayerCase{31, 0, 31, 0, false},   // the top layer bit
                                           LayerCase{31, 0, 31, 1, true}));

// The probe overlaps the zone from the start and never moves, so only the layer and the table can
// cause the events. Just the zone is recorded, which gives one line per event.
TEST_F(ContactTest, ALayerOrTableChangeAtRunTimeTakesEffectAtTheNextStep) {
    Physics::IgnoreLayerCollision(8, 9);
    Record(Trigger("Zone", {0, 0, 0}, 8));
    GameObject* probe = Box("Probe", {0.5f, 0, 0}, Vector3::One(), 9);
    Kinematic(probe);
    Steps(2);
    EXPECT_TRUE(log.empty());
    // The pair 8 and 10 is not ignored, so the resting overlap now counts as a new contact.
    probe->SetLayer(10);
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Probe"}));
    // Ignoring the pair during an overlap ends the contact with a normal exit, unlike disabling a
    // collider, which is silent.
    Physics::IgnoreLayerCollision(8, 10);
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Probe", "Zone TriggerExit Probe"}));
}

// A trigger moved by its transform reaches another trigger: both objects hear it.
struct MoverCase {
    // Becomes the last part of the test's name through the lambda given to the suite below, so it
    // must be unique and hold only characters gtest accepts in names.
    const char* label;
    bool moverHasBody;  // kinematic Rigidbody, or a plain collider moved by its transform
    bool otherHasBody;
};

class MovedTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<MoverCase> {};

// Runs the same slide for a mover and a partner with and without a body, since two triggers must
// find each other even if neither has a Rigidbody.
TEST_P(MovedTriggerTest, BothObjectsGetEnterOnceAndExitOnce) {
    const MoverCase& k = GetParam();
    GameObject* other = Trigger("Other", {0, 0, 0});
    if (k.otherHasBody) Kinematic(other);
    GameObject* mover = Trigger("Mover", {3, 0, 0});
    if (k.moverHasBody) Kinematic(mover);
    Record(other);
    Record(mover);
    Steps(2);
    for (int i = 1; i <= 10; ++i) {  // slides in a little every frame, as a drag does
        // The centres must be less than 1 apart for these unit boxes to overlap. Step 8 puts the
        // mover at x = 1, just touching, step 9 at 0.75 and step 10 at 0.5, so the last steps move
        // it deeper and must not report a second enter.
        mover->transform()->SetPosition({3 - 0.25f * i, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(Count("Other TriggerEnter Mover"), 1);
    EXPECT_EQ(Count("Mover TriggerEnter Other"), 1);
    mover->transform()->SetPosition({3, 0, 0});
    Steps(2);
    EXPECT_EQ(Count("Other TriggerExit Mover"), 1);
    EXPECT_EQ(Count("Mover TriggerExit Other"), 1);
    // Two enters and two exits make four; the total catches lines that the counts above don't look
    // for.
    EXPECT_EQ(log.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovedTriggerTest,
                         ::testing::Values(MoverCase{"KinematicIntoStatic", true, false},
                                           MoverCase{"KinematicIntoKinematic", true, true},
                                           MoverCase{"MovedStaticIntoStatic", false, false},
                                           MoverCase{"MovedStaticIntoKinematic", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Neither parent nor child has a body, so the collider has to notice a move made higher up in the
// hierarchy. The child starts at 10 + 2 = 12 and ends at -2 + 2 = 0.
TEST_F(ContactTest, ColliderOnAChildOfAMovingParentFollowsIt) {
    Record(Trigger("Zone", {0, 0, 0}));
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* child = Trigger("Child", {0, 0, 0});
    child->transform()->SetParent(parent->transform(), false);
    // Set after parenting, so the offset is measured from the parent.
    child->transform()->SetLocalPosition({2, 0, 0});
    Steps(2);
    EXPECT_TRUE(log.empty());
    parent->transform()->SetPosition({-2, 0, 0});  // child now at the zone
    Steps(2);
    EXPECT_EQ(Count("Zone TriggerEnter Child"), 1);
}

// Starts with the zone reaching 0.5 each way, the probe beginning at x = 1.75 and the far box at z
// = 3.75, so nothing overlaps until the zone grows.
TEST_F(ContactTest, ColliderGrowsWithItsScaleAndItsSizeAtRunTime) {
    GameObject* zone = Trigger("Zone", {0, 0, 0});
    Record(zone);
    GameObject* probe = Box("Probe", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    Kinematic(probe);
    GameObject* far = Box("Far", {0, 0, 4}, {0.5f, 0.5f, 0.5f});
    Kinematic(far);
    Steps(2);
    EXPECT_TRUE(log.empty());
    zone->transform()->SetLocalScale({4, 1, 1});  // reaches x = ±2
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Probe"}));
    // Size and scale multiply: x stays 1 * 4 = 4 wide and z becomes 8 * 1 = 8, reaching 4 each way
    // and so past 3.75. The probe is still inside, and the exact log below shows that resizing
    // gives it neither an exit nor a second enter.
    zone->GetComponent<BoxCollider>()->SetSize({1, 1, 8});  // now 4 wide in x, 8 deep in z
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Probe", "Zone TriggerEnter Far"}));
}

// Body has no collider of its own and hears only through its children. Foot and toe hang at the
// same height, so both land, and each contact is reported to the child it belongs to and to the
// object with the Rigidbody.
TEST_F(ContactTest, CollisionOfAChildColliderReachesTheBodysObjectToo) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 3, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    GameObject* foot = Box("Foot", {0, 0, 0}, {1, 0.5f, 1});
    foot->transform()->SetParent(body->transform(), false);
    foot->transform()->SetLocalPosition({0, -1, 0});
    GameObject* toe = Box("Toe", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    toe->transform()->SetParent(body->transform(), false);
    toe->transform()->SetLocalPosition({2, -1, 0});
    Record(body);
    Record(foot);
    Record(toe);
    Steps(120);
    EXPECT_EQ(Count("Foot CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Toe CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Body CollisionEnter Floor"), 2) << "once for each of its colliders";
    EXPECT_EQ(Count("Floor CollisionEnter Body"), 0);
    // The body rests on its foot: the foot's bottom at 0, the body 1 above the foot.
    EXPECT_NEAR(foot->transform()->position().y, 0.25f, 0.02f);
    // The foot's bottom is 1 + 0.25 = 1.25 below the body's origin, which is where the body must
    // come to rest.
    EXPECT_NEAR(body->transform()->position().y, 1.25f, 0.02f);
    EXPECT_EQ(foot->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
}

// The body stays dynamic while the test writes its position each frame, so contacts must be found
// from the written positions, and gravity must take over once the writing stops.
TEST_F(ContactTest, TransformDrivenDynamicBodyReportsItsLandingAndFallsWhenReleasedOverNothing) {
    Box("Block", {0, -0.5f, 0});
    GameObject* jumper = Box("Jumper", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = jumper->AddComponent<Rigidbody>();
    Record(jumper);
    for (int i = 1; i <= 11; ++i) {  // a scripted hop down onto the block, as a tween writes it
        // Ends at 3 - 2.75 = 0.25. The jumper is 0.5 high, so its bottom is then exactly on the
        // block's top at 0.
        jumper->transform()->SetPosition({0, 3 - 0.25f * i, 0});
        // Without this, gravity would add up speed between the writes and carry the body past the
        // scripted path.
        rb->SetVelocity({});
        Steps(1);
    }
    EXPECT_EQ(Count("Jumper CollisionEnter Block"), 1);
    // The block ends at x = 0.5 and the jumper now begins at 2.75, so nothing holds it up. In 0.8
    // s it must fall from 0.25 to below -1.
    jumper->transform()->SetPosition({3, 0.25f, 0});  // the next hop ends over nothing
    rb->SetVelocity({});
    Steps(40);
    EXPECT_EQ(Count("Jumper CollisionExit Block"), 1);
    EXPECT_LT(jumper->transform()->position().y, -1.0f);
}

// Destroys its own object on the first trigger contact.
class DestroyOnTrigger : public Component {
public:
    // The counter belongs to the test, because it is read after this component has been destroyed
    // with its object.
    explicit DestroyOnTrigger(int* calls) : _calls(calls) {}
    void OnTriggerEnter(Collider*) override {
        ++*_calls;
        GameObject::Destroy(gameObject());
    }
    // Counts into the same number as the enter, so an exit sent after the destruction would make
    // the total 2 and fail the test.
    void OnTriggerExit(Collider*) override { ++*_calls; }

private:
    int* _calls;
};

TEST_F(ContactTest, DestroyingAnObjectInItsTriggerHookIsDeferredAndEndsItsCallbacks) {
    // Both creation orders are tried, so the result can't depend on which collider of the pair
    // came first.
    for (bool zoneFirst : {true, false}) {
        SCOPED_TRACE(zoneFirst ? "zone made first" : "mover made first");
        log.clear();
        GameObject* zone = nullptr;
        if (zoneFirst) zone = Trigger("Zone", {0, 0, 0});
        GameObject* mover = Trigger("Mover", {0.5f, 0, 0});
        Kinematic(mover);
        if (!zoneFirst) zone = Trigger("Zone", {0, 0, 0});
        int calls = 0;
        mover->AddComponent<DestroyOnTrigger>(&calls);
        // The Ref turns false once its object is gone, which a raw pointer could not show.
        Ref<GameObject> moverRef = mover;
        Record(zone);
        // Destruction is asked for in the first step that finds the overlap, yet the remaining
        // steps of the same frame still run. They must not call the hook again, and the object
        // must be gone when the frame ends.
        engine.Frame(0.1f);  // five fixed steps in one frame, the mover inside throughout
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(moverRef);
        Steps(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Count("Zone TriggerExit Mover"), 0) << "a destroyed collider leaves without exit calls";
        // Either none or one is accepted, since the mover's own hook may already have asked for
        // its destruction before the zone is told; a second enter would be wrong.
        EXPECT_LE(Count("Zone TriggerEnter Mover"), 1);
        // The zone is removed and one step run, so the next round starts without leftovers at the
        // same place.
        GameObject::Destroy(zone);
        Steps(1);
    }
}

// Has two independent parts, kept apart in x: the floor ends at x = 5 and the pad begins at 15.
TEST_F(ContactTest, IgnoredColliderPairPassesThroughAndRuntimeTriggerSwitchReports) {
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ghost = Box("Ghost", {0, 1, 0});
    ghost->AddComponent<Rigidbody>();
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), floor->GetComponent<Collider>());
    // Asked with the colliders swapped, because ignoring a pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floor->GetComponent<Collider>(), ghost->GetComponent<Collider>()));
    Record(ghost);
    Steps(60);
    EXPECT_TRUE(log.empty());
    // The floor's underside is at -1, so a ghost centred below -2 has passed through it
    // completely.
    EXPECT_LT(ghost->transform()->position().y, -2.0f);

    // A trigger turned solid at run time: the rider starts pushing and says so.
    GameObject* pad = Trigger("Pad", {20, -0.5f, 0});
    pad->transform()->SetLocalScale({10, 1, 10});
    GameObject* rider = Box("Rider", {20, 0.4f, 0});
    rider->AddComponent<Rigidbody>();
    Record(rider);
    // The rider's bottom starts at -0.1, already inside the pad's top at 0, so one step is enough
    // for the trigger to report.
    Steps(1);
    EXPECT_EQ(Count("Rider TriggerEnter Pad"), 1);
    // A pair that turns from trigger to solid is a different pair: the trigger contact exits and a
    // collision enters, though the overlap never ended.
    pad->GetComponent<Collider>()->SetIsTrigger(false);
    Steps(60);
    EXPECT_EQ(Count("Rider TriggerExit Pad"), 1);
    EXPECT_EQ(Count("Rider CollisionEnter Pad"), 1);
    EXPECT_NEAR(rider->transform()->position().y, 0.5f, 0.05f) << "pushed out and resting on the scaled pad";
}

// Disabling makes the world forget the pair without an exit, so enabling it in the same place is a
// new contact and gives a second enter. Deactivating the whole object is just as silent.
TEST_F(ContactTest, DisabledColliderLeavesSilentlyAndReentersWhenEnabled) {
    Record(Trigger("Zone", {0, 0, 0}));
    GameObject* probe = Trigger("Probe", {0.5f, 0, 0});
    Kinematic(probe);
    Steps(2);
    EXPECT_EQ(Count("Zone TriggerEnter Probe"), 1);
    probe->GetComponent<Collider>()->SetEnabled(false);
    Steps(2);
    probe->GetComponent<Collider>()->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerEnter Probe", "Zone TriggerEnter Probe"}));
    probe->SetActive(false);
    Steps(2);
    EXPECT_EQ(Count("Zone TriggerExit Probe"), 0);
}

// A body asleep on a floor: when the floor is rebuilt it keeps resting on it
// without an exit; when the floor goes it falls.
TEST_F(ContactTest, SleepingBodyHearsOfChangesToItsFloor) {
    // The first two rebuild the floor and leave it in place; the last two take it away.
    enum Change { Layer, Resize, Disable, Deactivate };
    for (Change change : {Layer, Resize, Disable, Deactivate}) {
        SCOPED_TRACE(int(change));
        log.clear();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        // Dropped from only 0.1 above its resting height, so that it settles and sleeps well
        // within the 250 steps.
        GameObject* box = Box("Box", {0, 0.6f, 0});
        auto* rb = box->AddComponent<Rigidbody>();
        Record(box);
        Steps(250);
        // An assert, because with an awake box the rest of the round would say nothing about
        // sleepers.
        ASSERT_TRUE(rb->IsSleeping());
        if (change == Layer) floor->SetLayer(3);
        // Only the depth changes. The top stays at 0, so the box has no reason to move.
        if (change == Resize) floor->GetComponent<BoxCollider>()->SetSize({10, 1, 11});
        if (change == Disable) floor->GetComponent<Collider>()->SetEnabled(false);
        if (change == Deactivate) floor->SetActive(false);
        Steps(30);
        if (change == Layer || change == Resize) {
            // The one line is the first landing: the rebuilt floor must cause neither an exit nor
            // a second enter.
            EXPECT_EQ(log, std::vector<std::string>{"Box CollisionEnter Floor"});
            EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
        } else {
            EXPECT_LT(box->transform()->position().y, 0.0f) << "a sleeper must not hang in the air";
        }
        for (GameObject* go : {floor, box}) GameObject::Destroy(go);
        Steps(1);
    }
}

// The zone spans y from -1 to 2 and holds the box from the start. The box never moves once asleep,
// so the later enters have to come from changes made to the triggers.
TEST_F(ContactTest, SleepingBodyEntersATriggerEnabledAroundIt) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* box = Box("Box", {0, 0.6f, 0});
    auto* rb = box->AddComponent<Rigidbody>();
    Record(box);
    GameObject* zone = Trigger("Zone", {0, 0.5f, 0});
    zone->transform()->SetLocalScale({3, 3, 3});
    Steps(250);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(Count("Box TriggerEnter Zone"), 1);
    zone->GetComponent<Collider>()->SetEnabled(false);
    Steps(2);
    zone->GetComponent<Collider>()->SetEnabled(true);
    Steps(2);
    // The second enter follows because disabling the zone dropped the pair silently, so enabling
    // it counts as a new contact.
    EXPECT_EQ(Count("Box TriggerEnter Zone"), 2);
    GameObject* late = Trigger("Late", {0, 0.5f, 0});
    late->transform()->SetLocalScale({3, 3, 3});
    Steps(2);
    EXPECT_EQ(Count("Box TriggerEnter Late"), 1);
}

// Kinematic bodies that stood still for a long time (asleep inside the world
// while it holds no dynamic body) still meet whatever change brings them and
// another collider together, and still leave it.
TEST_F(ContactTest, LongStillKinematicBodiesMeetWhatComesToThemAndLeaveIt) {
    enum Way { ZoneEnabled, NewZone, Teleported, MovedByBody, OtherTeleported, Grown, Relayered };
    for (Way way : {ZoneEnabled, NewZone, Teleported, MovedByBody, OtherTeleported, Grown, Relayered}) {
        SCOPED_TRACE(int(way));
        log.clear();
        GameObject* a = Trigger("A", {0, 0, 0});
        // Kept because one of the ways moves A through its Rigidbody instead of its transform.
        Rigidbody* body = Kinematic(a);
        GameObject* b = Trigger("B", {5, 0, 0});
        Kinematic(b);
        GameObject* zone = nullptr;
        if (way == ZoneEnabled) {
            zone = Trigger("Zone", {0, 0, 0});
            zone->GetComponent<Collider>()->SetEnabled(false);
        }
        // A is on layer 0. This entry is not taken back within the loop, so Relayered has to stay
        // last in the list.
        if (way == Relayered) Physics::IgnoreLayerCollision(0, 3);
        // At x = 0.9 B covers 0.4 to 1.4 and would overlap A, which ends at 0.5. Layer 3 keeps the
        // pair apart in one way; in the other, B's size of 0.1 makes it start at 0.85.
        if (way == Grown || way == Relayered) b->transform()->SetPosition({0.9f, 0, 0});
        if (way == Relayered) b->SetLayer(3);
        if (way == Grown) b->GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
        Record(a);
        // Four seconds of stillness, long enough for the bodies to be at rest before anything
        // changes.
        Steps(200);
        ASSERT_TRUE(log.empty());
        const char* other = "B";
        // Each case leads to exactly one overlap with A. Moving A to 4.5, for example, makes it
        // cover 4 to 5, and B begins at 4.5.
        switch (way) {
            case ZoneEnabled: zone->GetComponent<Collider>()->SetEnabled(true), other = "Zone"; break;
            case NewZone: zone = Trigger("Zone", {0, 0, 0}), other = "Zone"; break;
            case Teleported: a->transform()->SetPosition({4.5f, 0, 0}); break;
            case MovedByBody: body->MovePosition({4.5f, 0, 0}); break;
            case OtherTeleported: b->transform()->SetPosition({0.5f, 0, 0}); break;
            case Grown: b->GetComponent<BoxCollider>()->SetSize({1, 1, 1}); break;
            case Relayered: b->SetLayer(0); break;
        }
        // A long wait instead of a few steps, so that the new contact must also last through
        // stillness without an exit or a repeated enter.
        Steps(200);
        EXPECT_EQ(log, std::vector<std::string>{std::string("A TriggerEnter ") + other});
        // Moves away whichever partner A met. A zone exists only in the first two ways.
        if (zone) zone->transform()->SetPosition({0, 5, 0});
        else b->transform()->SetPosition({20, 0, 0});
        Steps(2);
        EXPECT_EQ(Count(std::string("A TriggerExit ") + other), 1);
        for (GameObject* go : {a, b, zone})
            if (go) GameObject::Destroy(go);
        Steps(1);
    }
}

// Waking what touches a rebuilt or removed body must not wake static colliders:
// two static ones touching each other never meet.
TEST_F(ContactTest, StaticCollidersTouchingEachOtherStaySilentWhenANeighbourChanges) {
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change == 0 ? "body turned kinematic" : "body's collider disabled");
        log.clear();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        // Its underside is at y = 0, exactly on the floor's top, and it begins at z = 2.5, out of
        // reach of the box, which ends at 0.5.
        GameObject* wall = Box("Wall", {0, 0.5f, 3});
        Record(floor);
        Record(wall);
        GameObject* box = Box("Box", {0, 0.6f, 0});
        auto* rb = box->AddComponent<Rigidbody>();
        Steps(50);
        // The box has to be touching the floor first; otherwise the change below would have no
        // neighbour to wake.
        ASSERT_EQ(Count("Floor CollisionEnter Box"), 1);
        if (change == 0) rb->SetIsKinematic(true);
        else box->GetComponent<Collider>()->SetEnabled(false);
        Steps(5);
        EXPECT_EQ(Count("Floor CollisionEnter Wall"), 0);
        EXPECT_EQ(Count("Wall CollisionEnter Floor"), 0);
        for (GameObject* go : {floor, wall, box}) GameObject::Destroy(go);
        Steps(1);
    }
}

// A sensor trigger around an animal: the colliders that move as one (of one
// body, or of one object without a body) never report each other.
TEST_F(ContactTest, CollidersMovingAsOneNeverReportEachOther) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    const char* names[] = {"Dynamic", "Kinematic", "Dragged"};
    for (int k = 0; k < 3; ++k) {
        // The centres are at x = -3, 0 and 3. Sensors of radius 1.2 reach 2.4 together, less than
        // the gap of 3, so the three groups never meet one another.
        GameObject* go = Box(names[k], {3.0f * float(k) - 3, 0.6f, 0});
        auto* sensor = go->AddComponent<SphereCollider>();
        sensor->SetIsTrigger(true);
        sensor->SetRadius(1.2f);
        Record(go);
        // Dragged stays without a body and without a child: its two colliders belong together only
        // through their object.
        if (k == 2) continue;
        go->AddComponent<Rigidbody>()->SetIsKinematic(k == 1);
        // The child's trigger overlaps the parent's colliders but hangs under the same Rigidbody,
        // so those overlaps must stay silent.
        GameObject* child = GameObject::Create("Child", go);
        child->AddComponent<BoxCollider>()->SetIsTrigger(true);
        Record(child);
    }
    GameObject* dragged = GameObject::Find("Dragged");
    for (int i = 0; i < 10; ++i) {
        // Moving the object a little each step makes its colliders be looked at again, which is
        // when a box and its own sensor could wrongly be paired.
        dragged->transform()->Translate({0, 0, 0.01f});
        Steps(1);
    }
    // The floor has no recorder, so its name can appear only as the other object. A line without
    // it means that two colliders of one group reported each other.
    for (const std::string& line : log) EXPECT_NE(line.find("Floor"), std::string::npos) << line;
    EXPECT_EQ(Count("Dynamic CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Kinematic TriggerEnter Floor"), 1) << "the sensor still meets others";
}

// Works on the pair sets alone, without an engine or a fixture.
TEST(ContactPairsTest, ExitsComeFirstThenEntersEachInPairOrder) {
    // Instance ids of pooled objects can be negative: the order goes by their size.
    auto pairs = [](std::initializer_list<PairKey> keys) {
        ContactPairs out;
        // Indexing is enough to insert the key; the value stays at its default.
        for (PairKey k : keys) out[k];
        return out;
    };
    // {2, 6} is in both sets and so gives no event, while {1, 5} differs in its trigger flag and
    // gives an exit and an enter. Sorted by size, -3 comes after 1 and -8 after 5; by plain value,
    // both would come first.
    ContactPairs before = pairs({{1, 2}, {-3, 4}, {1, 5, true}, {2, 6}});
    ContactPairs now = pairs({{2, 6}, {1, 5, false}, {-3, 7}, {1, -8}});
    std::vector<std::tuple<EventKind, int, int, bool>> got;
    for (const PairEvent& e : DiffContactPairs(before, now)) got.emplace_back(e.kind, e.key.a, e.key.b, e.key.trigger);
    using K = EventKind;
    // A pair that turns from trigger to solid (or back) is a new pair.
    std::vector<std::tuple<EventKind, int, int, bool>> want{{K::Exit, 1, 2, false},   {K::Exit, 1, 5, true},
                                                            {K::Exit, -3, 4, false},  {K::Enter, 1, 5, false},
                                                            {K::Enter, 1, -8, false}, {K::Enter, -3, 7, false}};
    EXPECT_EQ(got, want);
    // A set compared with itself gives nothing, as in a step where no contact changes.
    EXPECT_TRUE(DiffContactPairs(now, now).empty());
}

}  // namespace
}  // namespace meadow::physics_test
