// Ray casts for picking: nearest first, layer masks, triggers, shapes and scale.
#include "PhysicsTestSupport.h"

namespace meadow::physics_test {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Along +z from the origin: a box (layer 8), a sphere scaled 2x (layer 9),
    // a trigger capsule lying along x (layer 10), a box turned 45° whose front
    // edge is just right of the ray (layer 11).
    void SetUp() override {
        Box("Box", {0, 0, 5}, Vector3::One(), 8);
        GameObject* ball = GameObject::Create("Ball");
        ball->SetLayer(9);
        // The scale doubles the sphere's radius to 1, so the ray meets it at z = 9.
        ball->transform()->SetPosition({0, 0, 10});
        ball->transform()->SetLocalScale({2, 2, 2});
        ball->AddComponent<SphereCollider>();
        GameObject* pill = GameObject::Create("Pill");
        pill->SetLayer(10);
        // The capsule is 3 long in all, so it spans x from -0.7 to 2.3. Its straight part runs
        // from -0.2 to 1.8, so the forward ray at x = 0 meets the flat side at 15 - 0.5 = 14.5 and
        // not a round end.
        pill->transform()->SetPosition({0.8f, 0, 15});
        auto* capsule = pill->AddComponent<CapsuleCollider>();
        capsule->SetDirection(0);
        capsule->SetRadius(0.5f);
        capsule->SetHeight(3);
        capsule->SetIsTrigger(true);
        // Turned by 45°, its front edge is at x = 0.2 and z = 20 - 0.7071. The ray passes 0.2 to
        // the left, where the face lies 0.2 further back, so it hits at 20.2 - 0.7071 = 19.4929.
        GameObject* diamond = Box("Diamond", {0.2f, 0, 20}, Vector3::One(), 11);
        diamond->transform()->SetEulerAngles({0, 45, 0});
    }
    Ray forward{{0, 0, 0}, {0, 0, 1}};
};

struct MaskCase {
    uint32_t mask;
    float maxDistance;
    bool hitTriggers;
    const char* expected;  // "" for no hit
    float distance;
};

class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMaskTest, PicksTheNearestColliderOfTheAllowedLayers) {
    const MaskCase& k = GetParam();
    std::optional<RaycastHit> hit = Physics::Raycast(forward, k.maxDistance, k.mask, k.hitTriggers);
    if (!*k.expected) {
        // The name is read only if the expectation fails, which is when there is a hit to read it
        // from.
        EXPECT_FALSE(hit) << hit->gameObject->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), k.expected);
    EXPECT_EQ(hit->collider, hit->gameObject->GetComponent<Collider>());
    EXPECT_NEAR(hit->distance, k.distance, 1e-4f);
    // The ray starts at the origin and runs along z, so the distance is also the z of the point.
    ExpectNear(hit->point, {0, 0, k.distance}, 1e-4f);
}

// Unsigned, so that layer 31 also gives a valid bit; L(9) is 512.
constexpr uint32_t L(int layer) { return 1u << layer; }

INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMaskTest,
    ::testing::Values(MaskCase{Physics::AllLayers, Physics::Infinity, true, "Box", 4.5f},
                      MaskCase{L(9) | L(10) | L(11), 100, true, "Ball", 9.0f},
                      MaskCase{L(10) | L(11), 100, true, "Pill", 14.5f},
                      MaskCase{L(10) | L(11), 100, false, "Diamond", 20.2f - 0.70710678f},
                      MaskCase{L(8), 4.0f, true, "", 0},        // out of reach
                      MaskCase{L(8), 4.5f, true, "Box", 4.5f},   // just within reach
                      MaskCase{L(0) | L(12), 100, true, "", 0}));

// The trigger capsule is in the list, so triggers are hit by default.
TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirstWithOutwardNormals) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(forward);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Ball", "Pill", "Diamond"}));
    ASSERT_EQ(hits.size(), 4u);
    ExpectNear(hits[0].normal, {0, 0, -1}, 1e-5f);
    ExpectNear(hits[1].normal, {0, 0, -1}, 1e-5f);
    ExpectNear(hits[3].normal, Vector3{-1, 0, -1}.Normalized(), 1e-4f);

    // From the side: the ray meets the capsule's round end; from inside a collider, that one is skipped.
    std::optional<RaycastHit> side = Physics::Raycast(Ray{{5, 0, 15}, {-1, 0, 0}});
    ASSERT_TRUE(side);
    // The round end is at x = 0.8 + 1.5 = 2.3, which is 2.7 from the start at 5.
    EXPECT_NEAR(side->distance, 5 - (0.8f + 1.5f), 1e-4f);
    ExpectNear(side->normal, {1, 0, 0}, 1e-4f);
    // Starts at the centre of Box, so the next collider along the ray is the answer.
    std::optional<RaycastHit> inside = Physics::Raycast(Ray{{0, 0, 5}, {0, 0, 1}});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->gameObject->name(), "Ball");
}

// No step runs between the changes and the casts, so a query must respect a change at once and not
// wait for the next step.
TEST_F(RaycastTest, DisabledAndDestroyedCollidersAreNotHit) {
    GameObject* box = GameObject::Find("Box");
    box->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(forward)->gameObject->name(), "Ball");
    GameObject::Destroy(GameObject::Find("Ball"));
    EXPECT_EQ(Physics::Raycast(forward)->gameObject->name(), "Pill") << "from the moment destruction is asked";
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}})) << "a ray without direction hits nothing";
}

}  // namespace
}  // namespace meadow::physics_test
