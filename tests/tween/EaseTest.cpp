#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace meadow {
namespace {

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < int(Ease::Count); ++i) {
        Ease e = Ease(i);
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        // Outside 0..1 the progress is clamped.
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << EaseName(e);
    }
}

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, KeyPoints) {
    const Point points[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        // Back pulls back before it goes / overshoots before it settles.
        {Ease::InBack, 0.5f, -0.08769750f},
        {Ease::OutBack, 0.5f, 1.08769750f},
        {Ease::InOutBack, 0.5f, 0.5f},
        // Bounce: the usual 7.5625 parabolas.
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        // Elastic, amplitude 1, period 0.3: the first overshoot peaks at 1.25.
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.9f, -0.25f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 2e-5f) << EaseName(p.ease) << " at " << p.t;
}

TEST(EaseTest, ParametersShapeBackAndElastic) {
    // No overshoot: Back becomes a plain cubic.
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.0f, 0), 0.875f, 1e-6f);
    // A larger overshoot goes further past the end.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f, 3.0f, 0), EaseValue(Ease::OutBack, 0.7f, 1.70158f, 0));
    // Amplitude 2 doubles the first peak; below 1 counts as 1.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f, 2.0f, 0), 2.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f, 0.5f, 0), 1.25f, 1e-5f);
    // A longer period moves the first peak later.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.2f, 1.0f, 0.6f), 1.125f, 1e-5f);
}

}  // namespace
}  // namespace meadow
