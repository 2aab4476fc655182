// Contacts around sleeping bodies and colliders that come and go.
#include "PhysicsTestSupport.h"

namespace meadow::physics_test {
namespace {

using ReviewPhysicsTest = PhysicsTest;

// A body asleep on a floor: when the floor is rebuilt it keeps resting on it
// without an exit; when the floor goes it falls.
TEST_F(ReviewPhysicsTest, SleepingBodyHearsOfChangesToItsFloor) {
    enum Change { Layer, Resize, Disable, Deactivate };
    for (Change change : {Layer, Resize, Disable, Deactivate}) {
        SCOPED_TRACE(int(change));
        log.clear();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        GameObject* box = Box("Box", {0, 0.6f, 0});
        auto* rb = box->AddComponent<Rigidbody>();
        Record(box);
        Steps(250);
        ASSERT_TRUE(rb->IsSleeping());
        if (change == Layer) floor->SetLayer(3);
        if (change == Resize) floor->GetComponent<BoxCollider>()->SetSize({10, 1, 11});
        if (change == Disable) floor->GetComponent<Collider>()->SetEnabled(false);
        if (change == Deactivate) floor->SetActive(false);
        Steps(30);
        if (change == Layer || change == Resize) {
            EXPECT_EQ(log, std::vector<std::string>{"Box CollisionEnter Floor"});
            EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
        } else {
            EXPECT_LT(box->transform()->position().y, 0.0f) << "a sleeper must not hang in the air";
        }
        for (GameObject* go : {floor, box}) GameObject::Destroy(go);
        Steps(1);
    }
}

TEST_F(ReviewPhysicsTest, SleepingBodyEntersATriggerEnabledAroundIt) {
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
    EXPECT_EQ(Count("Box TriggerEnter Zone"), 2);
    GameObject* late = Trigger("Late", {0, 0.5f, 0});
    late->transform()->SetLocalScale({3, 3, 3});
    Steps(2);
    EXPECT_EQ(Count("Box TriggerEnter Late"), 1);
}

// Waking what touches a rebuilt or removed body must not wake static colliders:
// two static ones touching each other never meet.
TEST_F(ReviewPhysicsTest, StaticCollidersTouchingEachOtherStaySilentWhenANeighbourChanges) {
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change == 0 ? "body turned kinematic" : "body's collider disabled");
        log.clear();
        GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        GameObject* wall = Box("Wall", {0, 0.5f, 3});
        Record(floor);
        Record(wall);
        GameObject* box = Box("Box", {0, 0.6f, 0});
        auto* rb = box->AddComponent<Rigidbody>();
        Steps(50);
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
TEST_F(ReviewPhysicsTest, CollidersMovingAsOneNeverReportEachOther) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    const char* names[] = {"Dynamic", "Kinematic", "Dragged"};
    for (int k = 0; k < 3; ++k) {
        GameObject* go = Box(names[k], {3.0f * float(k) - 3, 0.6f, 0});
        auto* sensor = go->AddComponent<SphereCollider>();
        sensor->SetIsTrigger(true);
        sensor->SetRadius(1.2f);
        Record(go);
        if (k == 2) continue;
        go->AddComponent<Rigidbody>()->SetIsKinematic(k == 1);
        GameObject* child = GameObject::Create("Child", go);
        child->AddComponent<BoxCollider>()->SetIsTrigger(true);
        Record(child);
    }
    GameObject* dragged = GameObject::Find("Dragged");
    for (int i = 0; i < 10; ++i) {
        dragged->transform()->Translate({0, 0, 0.01f});
        Steps(1);
    }
    for (const std::string& line : log) EXPECT_NE(line.find("Floor"), std::string::npos) << line;
    EXPECT_EQ(Count("Dynamic CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Kinematic TriggerEnter Floor"), 1) << "the sensor still meets others";
}

// A body put away (pooled, deactivated) with a move or a push still pending
// and placed elsewhere must not carry them to its next life.
TEST_F(ReviewPhysicsTest, MovesAndPushesPendingWhenABodyIsDeactivatedAreDropped) {
    GameObject* k = Box("Kinematic", {0, 10, 0});
    Rigidbody* kb = Kinematic(k);
    GameObject* d = Box("Dynamic", {10, 10, 0});
    Rigidbody* db = d->AddComponent<Rigidbody>();
    db->SetUseGravity(false);
    Steps(1);
    kb->MovePosition({5, 10, 0});
    db->AddForce({0, 0, 5000});
    for (GameObject* go : {k, d}) {
        go->SetActive(false);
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
