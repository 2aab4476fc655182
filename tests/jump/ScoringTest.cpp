// Scoring a landing (the centre streak, the one-second rest, a rival's spawn
// fall) and the ranking order.
#include <gtest/gtest.h>

#include <cmath>

#include "jump/CubeLogic.h"
#include "jump/Jump.h"
#include "jump/JumpHud.h"
#include "jump/JumpScore.h"
#include "jump/ScoreManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace meadow {
namespace {

// Calls CalScore directly on a hand-built block, with no physics or scene. The engine is a member,
// so it exists before SetUp creates objects and outlives the raw pointers to them.
class ScoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        GameObject* b = GameObject::Create("Block");
        GameObject* c = GameObject::Create("Center", b);
        c->transform()->SetLocalPosition({0, 1, 0});
        auto* logic = b->AddComponent<CubeLogic>();
        logic->centerTrans = c->transform();
        block = b;
        role = GameObject::Create("Role");
        role->SetTag("Player");
        js = role->AddComponent<JumpScore>();
    }
    void TearDown() override { Log::SetQuiet(false); }

    // A contact with the role `off` units from the centre, then the rest of a second.
    int Land(float off) {
        // The role stands at the height of the block's Center child, so its distance from the
        // centre is exactly `off`.
        role->transform()->SetPosition({off, 1, 0});
        int gained = js->CalScore(block);
        // 61 frames are just over one second, so the next landing is not swallowed by the rest.
        engine.RunFrames(61);
        return gained;
    }

    Engine engine;
    GameObject* block = nullptr;
    GameObject* role = nullptr;
    JumpScore* js = nullptr;
};

// Each centre hit pays twice the streak count and then raises it. The count starts at 1, so seven
// hits pay 2 × (1 + ... + 7) = 56 and leave it at 8.
TEST_F(ScoringTest, CentreStreakAddsTwoFourSix) {
    int total = 0;
    for (int i = 0; i < 7; ++i) total += Land(0.1f);
    EXPECT_EQ(total, 2 + 4 + 6 + 8 + 10 + 12 + 14);
    EXPECT_EQ(js->score, 56);
    EXPECT_EQ(js->seriesCount, 8);
    // A miss of the centre (exactly 0.3 away is outside) resets the streak and scores 1.
    EXPECT_EQ(Land(0.3f), 1);
    EXPECT_EQ(js->seriesCount, 1);
    EXPECT_EQ(Land(0.29f), 2);
}

TEST_F(ScoringTest, OneLandingCountsOnce) {
    role->transform()->SetPosition({1, 1, 0});
    EXPECT_EQ(js->CalScore(block), 1);
    engine.RunFrames(30);
    EXPECT_EQ(js->CalScore(block), 0) << "half a second later";
    // 61 frames after the scored contact but only 31 after the ignored one: a contact that scores
    // nothing does not start the rest again.
    engine.RunFrames(31);
    EXPECT_EQ(js->CalScore(block), 1);
    EXPECT_EQ(js->score, 2);
}

// The first landing pays nothing even on the exact centre, and it leaves the streak alone: the
// second pays 2, the first step, not 4.
TEST_F(ScoringTest, ARivalsSpawnFallNeverScores) {
    role->SetTag("AIPlayer");
    EXPECT_EQ(Land(0), 0);
    EXPECT_EQ(js->score, 0);
    EXPECT_EQ(Land(0), 2);
}

// `order` lists characters by rank, best first, and is rearranged together with the scores. For 2,
// 7, 7 it becomes 1, 2, 0: the tied characters 1 and 2 stay in their earlier order.
TEST(RankingTest, SortsDescendingAndKeepsTies) {
    struct Case {
        std::array<int, 3> scores, order;
    } cases[] = {
        {{1, 5, 3}, {1, 2, 0}},
        {{4, 4, 4}, {0, 1, 2}},
        {{2, 7, 7}, {1, 2, 0}},
        {{9, 1, 1}, {0, 1, 2}},
        {{0, 0, 3}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        std::array<int, 3> arr = c.scores, order{0, 1, 2};
        ScoreManager::Sort(arr, order);
        EXPECT_EQ(order, c.order) << c.scores[0] << "," << c.scores[1] << "," << c.scores[2];
        EXPECT_GE(arr[0], arr[1]);
        EXPECT_GE(arr[1], arr[2]);
    }
}

// While two rows trade places they cross: the row that climbs is drawn over the
// one it passes, on a background of its own that hides the text beneath.
TEST(RankingTest, AClimbingRowCoversTheRowItPasses) {
    Engine engine;
    Log::SetQuiet(true);
    Canvas* canvas = UIFactory::CreateCanvas("Hud");
    auto* scores = GameObject::Create("Managers")->AddComponent<ScoreManager>();
    JumpHud::BuildRanking(canvas->gameObject(), *scores);
    std::array<JumpScore*, 3> roles{};
    for (int k = 0; k < 3; ++k) {
        roles[size_t(k)] = GameObject::Create("Role")->AddComponent<JumpScore>();
        // scoreText ties a role to its ranking row, so the character number also indexes scoreRect
        // below.
        roles[size_t(k)]->scoreText = k;
    }
    engine.RunFrames(2);
    auto score = [&](int character, int points) {
        roles[size_t(character)]->score = points;
        scores->SetScore(*roles[size_t(character)]);
    };
    // Start from the ranking 0, 1, 2 and give the rows two seconds to come to rest before any
    // trade is watched.
    score(0, 5);
    score(1, 2);
    score(2, 1);
    engine.RunFrames(120);
    // The cases build on one another. From 5, 2, 1, character 2 reaches 3 and passes character 1
    // (order 0, 2, 1); character 1 reaches 4 and passes it back; character 2 reaches 9 and goes
    // from last to first; character 0 reaches 12 and retakes the top.
    struct Case {
        int climber, points, passed, slot;
    } cases[] = {{2, 3, 1, 1}, {1, 4, 2, 1}, {2, 9, 0, 0}, {0, 12, 2, 0}};  // the third climbs two slots
    int seenNearlyOnTop = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climber);
        score(c.climber, c.points);
        RectTransform* up = scores->scoreRect[size_t(c.climber)].Get();
        RectTransform* down = scores->scoreRect[size_t(c.passed)].Get();
        int overlapping = 0, covered = 0, nearlyOnTop = 0, hidden = 0;
        for (int f = 0; f < 60; ++f) {
            engine.RunFrames(1);
            const float apart = std::abs(up->anchoredPosition().y - down->anchoredPosition().y);
            // Rows a full row height apart do not touch, so their drawing order does not matter in
            // that frame.
            if (apart >= up->sizeDelta().y) continue;
            ++overlapping;
            Transform *over = up->gameObject()->transform(), *under = down->gameObject()->transform();
            // A later sibling is drawn on top, so the climbing row needs the higher index in each
            // overlapping frame.
            covered += over->GetSiblingIndex() > under->GetSiblingIndex();
            // Nearly on top of each other, no sliver of the lower row's edge shows around the climbing one.
            if (apart > 2.75f) continue;
            ++nearlyOnTop;
            const Vector2 a{up->sizeDelta().x * 0.5f * over->localScale().x, up->sizeDelta().y * 0.5f * over->localScale().y};
            const Vector2 b{down->sizeDelta().x * 0.5f * under->localScale().x,
                            down->sizeDelta().y * 0.5f * under->localScale().y};
            // Half sizes include the scale, so the climbing row must be enlarged to pass. With
            // rows 2 apart, its half height must exceed the other's by at least 2 to cover the far
            // edge; the same margin is asked for in width.
            hidden += a.y >= b.y + apart && a.x >= b.x + apart;
        }
        EXPECT_GT(overlapping, 0);
        EXPECT_EQ(covered, overlapping) << "the climbing row is drawn over the other while they overlap";
        EXPECT_EQ(hidden, nearlyOnTop) << "the climbing row hides the other whole when they nearly meet";
        seenNearlyOnTop += nearlyOnTop;
        EXPECT_FLOAT_EQ(up->gameObject()->GetComponent<Image>()->color.a, 1.0f);
        // With the 60 frames already watched this makes two seconds, after which the row must rest
        // in its new slot at normal scale.
        engine.RunFrames(60);
        EXPECT_NEAR(up->anchoredPosition().y, scores->endPoses[size_t(c.slot)], 0.5f);
        EXPECT_NEAR(up->gameObject()->transform()->localScale().y, 1.0f, 1e-3f) << "back to its size";
    }
    // Without this the hidden check could pass on 0 == 0, if no frame ever caught two rows nearly
    // on top of each other.
    EXPECT_GT(seenNearlyOnTop, 2);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

// The expected distances follow 2 + 4.4 × press², capped at 7 with this clamp. A press of 0.5 s
// gives 2 + 4.4 × 0.25 = 3.1; at about 1.066 s the cap is reached, so 3 s goes no further.
TEST(ChargeTest, DistanceGrowsWithTheSquareOfThePressAndIsClamped) {
    Engine engine;
    Log::SetQuiet(true);
    auto* jump = GameObject::Create("Role")->AddComponent<Jump>();
    jump->distanceClamp = {0, 2.5f};
    struct Case {
        float press, distance;
    } cases[] = {{0, 2}, {0.02f, 2.00176f}, {0.5f, 3.1f}, {0.8257f, 5.0f}, {1.0f, 6.4f}, {1.066f, 7.0f}, {3.0f, 7.0f}};
    for (const Case& c : cases) EXPECT_NEAR(jump->DistanceForPress(c.press), c.distance, 2e-3f) << c.press << " s";
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace meadow
