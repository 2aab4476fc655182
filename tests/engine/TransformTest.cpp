/*
 * Checks the transform hierarchy, rotations, object and component lookup, layers and the random
 * generators against values worked out by hand. Forward is +z at identity rotation, and a child's
 * world pose is its local pose scaled, turned and then moved by the parent. The transform tests
 * need the fixture's engine for their objects, while the random tests run without one.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"

namespace meadow {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, ChildFollowsParentAndDetachKeepsWorldPose) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p);
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    c->transform()->SetLocalPosition({0, 0, 1});
    // Forward of a parent turned 90 degrees about y is +x; scale doubles the offset.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    // The way back: (12, 0, 0) less the parent's position is 2 along x, which turns back to z and
    // halves to 1.
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    c->transform()->SetParent(nullptr);
    ExpectNear(c->transform()->position(), {12, 0, 0});
    // With no parent left, the local scale has to take over the parent's factor of 2 for the world
    // size to stay the same.
    ExpectNear(c->transform()->localScale(), {2, 2, 2});
    ExpectNear(c->transform()->forward(), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {80, 45, 300}, {0, 0, 90}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Compares the rotations, not the angle triples, because different Euler triples can
        // describe one rotation.
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});
    // A positive turn about x tips forward downwards, hence -y.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTarget) {
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPosition({1, 1, 1});
    a->transform()->LookAt({4, 5, 1});
    // The offset to the target is (3, 4, 0) with length 5, so forward is (0.6, 0.8, 0).
    ExpectNear(a->transform()->forward(), Vector3{3, 4, 0}.Normalized());
}

TEST_F(TransformTest, FindDeepSearchesDepthFirst) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject::Create("target", a);
    GameObject* b = GameObject::Create("b", root);
    GameObject* shallow = GameObject::Create("target", b);
    (void)shallow;
    // Depth first: a's subtree comes before b's child even though it is deeper.
    EXPECT_EQ(root->transform()->FindDeep("target")->parent()->gameObject(), a);
    // Find looks at direct children, and root's are a and b, so the deeper targets stay hidden
    // from it.
    EXPECT_EQ(root->transform()->Find("target"), nullptr);
}

TEST_F(TransformTest, ComponentLookupInChildrenAndParents) {
    struct Marker : Component {};
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    Marker* m = mid->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m);
    mid->SetActive(false);
    // The search down skips inactive objects unless its argument is true, as on the next line.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
}

TEST_F(TransformTest, LayersByNumberAndName) {
    Layers::SetName(12, "L1");
    EXPECT_EQ(Layers::NameToLayer("L1"), 12);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("nope"), -1);
    // A mask has one bit per layer number: 4096 for layer 12 plus 32 for layer 5 gives 4128.
    EXPECT_EQ(Layers::GetMask({"L1", "UI"}), (1u << 12) | (1u << 5));
    GameObject* a = GameObject::Create("a");
    GameObject::Create("child", a);
    a->SetLayerRecursively(12);
    EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->layer(), 12);
    // Layer names are shared beyond this test, so the name given to layer 12 is taken back.
    Layers::Reset();
}

TEST(RandomTest, RangesAndSeeds) {
    Random::InitState(42);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        // The upper bound of the integer form is excluded, so 0 and 1 are the possible draws; the
        // float form below may reach its upper bound.
        int r = Random::Range(0, 2);
        ASSERT_TRUE(r == 0 || r == 1);
        sawLow |= r == 0;
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives the lower argument instead of failing.
    EXPECT_EQ(Random::Range(5, 3), 5);
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(RandomTest, SubtractiveGeneratorMatchesTheKnownSequence) {
    // First draws of the runtime's generator for seed 0 and for seed 1245.
    SubtractiveRandom zero(0);
    // Exact values pin the algorithm itself: a change in seeding or in the step between draws
    // shows here, even if the ranges still hold.
    EXPECT_EQ(zero.Next(), 1559595546);
    EXPECT_EQ(zero.Next(), 1755192844);
    EXPECT_EQ(zero.Next(), 1649316166);
    SubtractiveRandom r(1245);
    int first = r.Next(0, 10);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 10);
}

}  // namespace
}  // namespace meadow
