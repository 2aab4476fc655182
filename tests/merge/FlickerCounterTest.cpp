// The rolling number: the first number at once, a roll of fifteen frames that
// never passes its target, ones for a short distance, and a new number during
// a roll that first finishes the old one.
#include <gtest/gtest.h>

#include "merge/FlickerCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

TEST(FlickerCounterTest, RollsToEachNewNumberInFifteenFrames) {
    Engine engine;
    GameObject* go = GameObject::Create("Counter");
    auto* text = go->AddComponent<Text>();
    auto* counter = go->AddComponent<FlickerCounter>();
    counter->SetNumber(100, 0);
    EXPECT_FALSE(counter->IsRolling());
    EXPECT_EQ(text->text(), "100");

    counter->SetNumber(1.6, 1);  // 1,600: rising, never past the target
    double last = counter->Shown();
    int frames = 0;
    while (counter->IsRolling() && frames < 40) {
        engine.Frame(1.0f / 60);
        ++frames;
        EXPECT_GE(counter->Shown(), last);
        EXPECT_LE(counter->Shown(), 1600);
        last = counter->Shown();
    }
    EXPECT_EQ(frames, FlickerCounter::FrameCount);
    EXPECT_EQ(counter->Shown(), 1600);

    counter->SetNumber(1.6, 1);  // the same target: nothing to roll
    EXPECT_FALSE(counter->IsRolling());

    counter->SetNumber(1605, 0);  // a short way: counts in ones
    engine.Frame(1.0f / 60);
    EXPECT_EQ(counter->Shown(), 1601);
    counter->SetNumber(200, 0);  // mid-roll: the old target shows first
    EXPECT_EQ(counter->Shown(), 1605);
    for (int i = 0; i < FlickerCounter::FrameCount; ++i) engine.Frame(1.0f / 60);
    EXPECT_FALSE(counter->IsRolling());
    EXPECT_EQ(counter->Shown(), 200);
    EXPECT_EQ(text->text(), "200");
}

}  // namespace
}  // namespace meadow
