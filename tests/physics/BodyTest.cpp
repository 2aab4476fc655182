// Rigid bodies: force modes, locks, spin cap, kinematic moves, scene settings
// and determinism.
#include <cstring>

#include "PhysicsTestSupport.h"
#include "platform/engine/Scene.h"

namespace meadow::physics_test {
namespace {

using BodyTest = PhysicsTest;

// One row of the force table. The label also becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct ForceCase {
    const char* label;
    ForceMode mode;
    RigidbodyConstraints constraints;
    Vector3 expected;  // velocity after one step of 0.02 s, mass 2, push (2, 2, 0)
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Gravity is off and the body touches nothing, so the push alone accounts for the velocity. The
// second step tells a lasting force, which would add up, from a single push.
TEST_P(ForceModeTest, OnePushGivesTheVelocityOfItsMode) {
    const ForceCase& k = GetParam();
    GameObject* go = Box("Body", {0, 10, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetConstraints(k.constraints);
    rb->AddForce({2, 2, 0}, k.mode);
    Steps(1);
    ExpectNear(rb->velocity(), k.expected, 1e-5f);
    Steps(1);  // forces last one step, velocity changes stay
    ExpectNear(rb->velocity(), k.expected, 1e-5f);
}

// Per axis with a push of 2, mass 2 and a step of 0.02 s: a force gives 2 / 2 * 0.02 = 0.02, an
// acceleration 2 * 0.02 = 0.04, an impulse 2 / 2 = 1, and a velocity change 2 whatever the mass. A
// locked axis loses its share and the other keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, RigidbodyConstraints::None, {0.02f, 0.02f, 0}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, RigidbodyConstraints::None, {0.04f, 0.04f, 0}},
                      ForceCase{"Impulse", ForceMode::Impulse, RigidbodyConstraints::None, {1, 1, 0}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, RigidbodyConstraints::None, {2, 2, 0}},
                      ForceCase{"LockedX", ForceMode::VelocityChange, RigidbodyConstraints::FreezePositionX, {0, 2, 0}},
                      ForceCase{"LockedXForce", ForceMode::Acceleration, RigidbodyConstraints::FreezePositionX,
                                {0, 0.04f, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BodyTest, SpinIsCappedByTheMagnitudeOfMaxAngularVelocityAndFrozenRotationHoldsStill) {
    auto* rb = Box("Spinner", {0, 10, 0})->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Without drag, the cap is the only thing that slows the spin.
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity({100, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 7, 1e-3f) << "default cap";
    rb->SetMaxAngularVelocity(-720 * Mathf::Deg2Rad);  // a negative cap works as its magnitude
    // The spin was cut to 7 above, which is below the new cap of 4 pi, about 12.57 radians a
    // second, so it has to be set high again.
    rb->SetAngularVelocity({100, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 4 * Mathf::PI, 1e-3f);

    GameObject* locked = Box("Locked", {5, 10, 0});
    auto* lrb = locked->AddComponent<Rigidbody>();
    lrb->SetFreezeRotation(true);
    // A velocity change ignores the inertia, so an unlocked body would turn at 50 radians a second
    // at once.
    lrb->AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    Quaternion before = locked->transform()->rotation();
    Steps(10);
    EXPECT_EQ(lrb->angularVelocity(), Vector3::Zero());
    EXPECT_NEAR(Quaternion::Angle(before, locked->transform()->rotation()), 0, 1e-3f);
}

TEST_F(BodyTest, KinematicMovePositionSweepsAndPushesWhileTransformWritesTeleport) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 0.5f, 0});
    crate->AddComponent<Rigidbody>();
    GameObject* pusher = Box("Pusher", {-1.5f, 0.5f, 0});
    auto* prb = Kinematic(pusher);
    // The crate gets 0.4 s to settle on the floor before it is pushed.
    Steps(20);
    // 25 steps of 0.04 take the pusher from -1.5 to -0.5, and 0.04 in 0.02 s is the 2 units a
    // second.
    for (int i = 1; i <= 25; ++i) {
        prb->MovePosition({-1.5f + 0.04f * i, 0.5f, 0});  // 2 units/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, -0.5f, 1e-4f) << "the move reaches the transform";
    EXPECT_GT(crate->transform()->position().x, 0.3f) << "the sweeping body pushed the crate along";
    EXPECT_GT(prb->velocity().x, 1.0f) << "a kinematic move has the velocity of the sweep";

    // From -0.5 to -8 in one step would be 375 units a second if it counted as a sweep. The
    // velocity must read zero instead.
    pusher->transform()->SetPosition({-8, 0.5f, 0});
    Steps(1);
    EXPECT_NEAR(pusher->transform()->position().x, -8, 1e-5f);
    EXPECT_NEAR(prb->velocity().x, 0, 1e-4f) << "a transform write is a teleport";
}

TEST_F(BodyTest, DynamicBodyUnderAMovingParentRidesAlong) {
    GameObject* board = Box("Board", {0, 0, 0}, {4, 0.2f, 2});
    Kinematic(board);
    GameObject* bottle = Box("Bottle", {0, 0.6f, 0});
    bottle->AddComponent<Rigidbody>();
    // Keeps the bottle's world position when it gets its parent, so it still stands on the board.
    bottle->transform()->SetParent(board->transform(), true);
    Steps(30);
    for (int i = 0; i < 50; ++i) {
        // The board is moved by transform writes, which give it no velocity to drag the bottle
        // with, so the bottle has to be carried through the parent link. 50 steps of 0.02 make 1
        // unit.
        board->transform()->SetPosition({0.02f * (i + 1), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(bottle->transform()->position().x, 1.0f, 0.05f);
    EXPECT_NEAR(bottle->transform()->position().y, 0.6f, 0.05f);
}

TEST_F(BodyTest, CentreOfMassDefaultsToTheColliderCentreAndCanBeSet) {
    GameObject* go = GameObject::Create("Weighted");
    go->transform()->SetPosition({0, 5, 0});
    // The collider sits 1 above the origin, so the default centre of mass is at 5 + 1 = 6 in the
    // world.
    go->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Steps(1);
    ExpectNear(rb->centerOfMass(), {0, 1, 0}, 1e-5f);
    ExpectNear(rb->worldCenterOfMass(), {0, 6, 0}, 1e-5f);
    // A spin about the centre of mass leaves it in place while the origin circles it.
    rb->SetAngularVelocity({0, 0, Mathf::PI});
    // Pi radians a second for 50 steps of 0.02 s swing the origin from 1 below the centre of mass
    // to 1 above it, from y 5 to y 7.
    Steps(50);  // one second: half a turn
    ExpectNear(rb->worldCenterOfMass(), {0, 6, 0}, 1e-3f);
    ExpectNear(go->transform()->position(), {0, 7, 0}, 2e-3f);

    rb->SetCenterOfMass({0, 0, 0});
    rb->SetInertiaTensor({2, 2, 2});
    ExpectNear(rb->inertiaTensor(), {2, 2, 2}, 0);
    // Goes back to the tensor worked out from the colliders, but keeps the centre of mass set
    // above, which is why the offset of 1 shows up in the result.
    rb->ResetInertiaTensor();
    Steps(1);
    // A unit cube of 1 kg, its centre 1 above the centre of mass: 1/6 about y, 1/6 + 1 about x and z.
    ExpectNear(rb->inertiaTensor(), {7.0f / 6, 1.0f / 6, 7.0f / 6}, 1e-4f);
    ExpectNear(rb->centerOfMass(), {0, 0, 0}, 0);
}

TEST_F(BodyTest, SceneGravityAndLayerTableGoBackToDefaultsWhenASceneLoads) {
    engine.RegisterScene("Next", [](Scene&) {});
    Physics::SetGravity({0, -1, 0});
    Physics::IgnoreLayerCollision(3, 4);
    // The pair is set as (3, 4) and read as (4, 3), because the order of the layers must not
    // matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    auto* rb = Box("Ball", {0, 10, 0})->AddComponent<Rigidbody>();
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -0.02f, 1e-5f);

    // The defaults have to be restored before the builder runs, or the pair it sets would be wiped
    // again.
    engine.RegisterScene("Own", [](Scene&) { Physics::IgnoreLayerCollision(6, 7); });
    engine.LoadScene("Own");
    EXPECT_EQ(Physics::gravity(), (Vector3{0, -9.81f, 0}));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 6)) << "a scene's builder sets its own table";
}

// Drops a small pile and returns every pose after two seconds.
std::vector<float> RunPile() {
    // Every call has an engine of its own that ends with the call, so the second run inherits
    // nothing from the first.
    Engine engine;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = GameObject::Create("Body");
        // The bodies start one above another with small sideways offsets and different turns, so
        // they collide and tumble instead of stacking neatly. Spheres, boxes and capsules take
        // turns, to bring different shapes into contact.
        go->transform()->SetPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
        go->transform()->SetRotation(Quaternion::Euler(10.0f * i, 7.0f * i, 3.0f * i));
        if (i % 3 == 0) go->AddComponent<SphereCollider>();
        else if (i % 3 == 1) go->AddComponent<BoxCollider>();
        else go->AddComponent<CapsuleCollider>()->SetDirection(i % 2 ? 0 : 2);
        go->AddComponent<Rigidbody>()->SetMass(1.0f + 0.1f * i);
        bodies.push_back(go);
    }
    engine.RunFrames(120);
    std::vector<float> out;
    for (GameObject* go : bodies) {
        Vector3 p = go->transform()->position();
        Quaternion q = go->transform()->rotation();
        // Seven floats for each body, position first and then rotation; the test below relies on
        // this layout.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(PhysicsDeterminism, TheSameSceneTwiceGivesBitIdenticalPoses) {
    Log::SetQuiet(true);
    std::vector<float> a = RunPile();
    std::vector<float> b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    // The bytes are compared, not the values, so even a difference in the last bit fails. The
    // sizes are checked first because memcmp reads the same length from both.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    float lowest = 1e9f;
    // Index 1 is the first body's height and every seventh float after it is the next one's.
    // Without this check, two runs that fell through the floor in the same way would pass.
    for (size_t i = 1; i < a.size(); i += 7) lowest = std::min(lowest, a[i]);
    EXPECT_GT(lowest, 0.2f) << "the pile rests on the floor";
    Log::SetQuiet(false);
}

// A body put away (pooled, deactivated) with a move or a push still pending
// and placed elsewhere must not carry them to its next life.
TEST_F(BodyTest, MovesAndPushesPendingWhenABodyIsDeactivatedAreDropped) {
    GameObject* k = Box("Kinematic", {0, 10, 0});
    Rigidbody* kb = Kinematic(k);
    GameObject* d = Box("Dynamic", {10, 10, 0});
    Rigidbody* db = d->AddComponent<Rigidbody>();
    db->SetUseGravity(false);
    Steps(1);
    // Both requests are made after the last step, so they are still pending when the bodies are
    // switched off.
    kb->MovePosition({5, 10, 0});
    // At the default mass of 1 this push would give 100 units a second in one step, far too much
    // to miss below.
    db->AddForce({0, 0, 5000});
    for (GameObject* go : {k, d}) {
        go->SetActive(false);
        // The new place is set while the body is inactive, 20 units away, where a leftover move to
        // (5, 10, 0) would show clearly.
        go->transform()->SetPosition(go->transform()->position() + Vector3{0, 0, -20});
        go->SetActive(true);
    }
    Steps(2);
    ExpectNear(k->transform()->position(), {0, 10, -20}, 1e-4f);
    ExpectNear(d->transform()->position(), {10, 10, -20}, 1e-4f);
    ExpectNear(db->velocity(), Vector3::Zero(), 1e-4f);
}

}  // namespace
}  // namespace meadow::physics_test
