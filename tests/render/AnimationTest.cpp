/*
 * Checks how clips pose a small hierarchy, how they switch, stop and end, and how their events are
 * delivered. The fixture builds a root with a body and a leg below it and puts the animation on
 * the root, so the poses show up on the children's transforms. Time moves either through engine
 * frames or through direct calls to Advance where the exact amount matters. Events reach both a
 * handler set by name and the components on the object, which write to a list shared by the tests.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Animation.h"

namespace meadow {
namespace {

// Outlives each test, so SetUp has to clear it.
std::vector<std::string> received;

class EventProbe : public Component {
public:
    void OnAnimationEvent(const std::string& name) override { received.push_back("probe:" + name); }
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        root = GameObject::Create("Animal");
        body = GameObject::Create("Body", root);
        body->transform()->SetLocalPosition({0, 1, 0});
        leg = GameObject::Create("LegFL", body);
        leg->transform()->SetLocalPosition({-0.3f, -0.5f, 0.4f});
        anim = root->AddComponent<Animation>();
    }
    Engine engine;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* leg = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, BuiltInWalkPosesChildrenAndStopRestoresRest) {
    ASSERT_TRUE(anim->Play("Walk"));
    engine.RunFrames(7);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    EXPECT_FALSE(anim->IsPlaying("Idle A"));
    EXPECT_GT(Quaternion::Angle(leg->transform()->localRotation(), Quaternion::Identity()), 5.0f);
    EXPECT_NE(body->transform()->localPosition(), Vector3(0, 1, 0));
    // Switching clips puts the rest pose back before the new clip poses.
    ASSERT_TRUE(anim->Play("Idle A"));
    // Read before another frame runs, so Play itself must have restored the leg.
    EXPECT_EQ(leg->transform()->localRotation(), Quaternion::Identity());
    engine.RunFrames(20);
    EXPECT_NE(body->transform()->localScale(), Vector3::One());
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(body->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(body->transform()->localScale(), Vector3::One());
    EXPECT_EQ(leg->transform()->localPosition(), Vector3(-0.3f, -0.5f, 0.4f));
}

TEST_F(AnimationTest, PlayingTheSameClipGoesOnAndUnknownClipsFail) {
    anim->Play("Idle A");
    engine.RunFrames(30);
    float t = anim->time();
    EXPECT_GT(t, 0.4f);
    EXPECT_TRUE(anim->Play("Idle A"));
    // Playing the running clip returns true but does not rewind it: the time is exactly what it
    // was.
    EXPECT_FLOAT_EQ(anim->time(), t);
    Log::Capture log;
    // A refused clip leaves the current one running.
    EXPECT_FALSE(anim->Play("Fly"));
    EXPECT_TRUE(log.Contains("Fly"));
    EXPECT_TRUE(anim->IsPlaying("Idle A"));
}

TEST_F(AnimationTest, EventsFireOncePerPassToHandlerAndComponents) {
    root->AddComponent<EventProbe>();
    AnimationClip clip;
    clip.name = "Stand";
    clip.length = 1.0f;
    clip.events = {{0.5f, "BeginIdleStand"}, {0.9f, "OverIdleStand"}};
    int begins = 0;
    anim->AddClip(clip);
    anim->SetEventHandler("BeginIdleStand", [&] { ++begins; });
    anim->Play("Stand");
    // The clip is 1 s long and 2.5 s pass. The event at 0.5 falls at 0.5, 1.5 and 2.5, so three
    // times; the one at 0.9 falls at 0.9 and 1.9, so twice.
    for (int i = 0; i < 25; ++i) anim->Advance(0.1f);  // 2.5 loops
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(std::count(received.begin(), received.end(), "probe:OverIdleStand"), 2);
    EXPECT_EQ(std::count(received.begin(), received.end(), "probe:BeginIdleStand"), 3);
}

TEST_F(AnimationTest, OnceClipEndsAndAHandlerMayStartAnother) {
    AnimationClip once;
    once.name = "Press";
    once.length = 0.3f;
    once.wrap = AnimationWrap::Once;
    // The event sits exactly on the clip's end and must still fire there.
    once.events = {{0.3f, "Done"}};
    anim->AddClip(once);
    // Play is called from within the event; the ending of the old clip must not stop the one just
    // started.
    anim->SetEventHandler("Done", [&] { anim->Play("Idle A"); });
    anim->Play("Press");
    engine.RunFrames(30);
    EXPECT_TRUE(anim->IsPlaying("Idle A"));
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndDestroyedChildrenAreSkipped) {
    // Nobody calls Play here: the name is set before the first frame, and the frames start the
    // clip.
    anim->defaultClip = "Walk";
    engine.RunFrames(2);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    GameObject::Destroy(leg);
    engine.RunFrames(2);
    anim->Stop();  // restoring must not touch the destroyed leg
    EXPECT_EQ(body->transform()->localPosition(), Vector3(0, 1, 0));
}

}  // namespace
}  // namespace meadow
