/*
 * Checks the two ways a haptic request can come out: as a log line when the engine is headless, or
 * as a shake offset sampled by time. Haptics is static state shared by every test, so the fixture
 * forces Shake mode and resets it beforehand, then restores Auto afterwards. The times passed to
 * IsShaking and CurrentShake are plain numbers picked by each test. The first read after a request
 * fixes the start of the shake, so the order of requests and reads matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Haptics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Haptics::SetMode(HapticsMode::Shake);
        Haptics::Reset();
    }
    void TearDown() override {
        Haptics::SetMode(HapticsMode::Auto);
        Haptics::Reset();
        Log::SetQuiet(false);
    }

    // Largest offset length seen over [from, to) in 1 ms steps.
    static float MaxShake(double from, double to) {
        float m = 0;
        // Each time is computed from the index rather than by adding 0.001 repeatedly, so rounding
        // errors do not pile up near the end of the range.
        for (int i = 0; from + i * 0.001 < to; ++i) {
            m = std::max(m, Haptics::CurrentShake(from + i * 0.001).Length());
        }
        return m;
    }
};

TEST_F(HapticsTest, HeadlessWritesOneLinePerRequest) {
    Haptics::SetMode(HapticsMode::Auto);
    {
        // The inner scope ends this engine before the headless one is created, so Auto mode is
        // judged against one engine at a time.
        Engine desktop;
        desktop.isHeadless = false;
        EXPECT_FALSE(Haptics::IsHeadless());
    }
    Engine headless;
    ASSERT_TRUE(headless.isHeadless);
    Log::Capture log;
    Haptics::Vibrate(50);
    Haptics::Pulse(HapticPulse::Light);
    Haptics::Pulse(HapticPulse::Heavy);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "[Haptics] Vibrate 50 ms");
    EXPECT_EQ(log.Lines()[1].text, "[Haptics] Pulse Light");
    EXPECT_EQ(log.Lines()[2].text, "[Haptics] Pulse Heavy");
    EXPECT_EQ(log.Count(LogLevel::Info), 3);
    // In headless mode the three requests end as log lines and leave no shake waiting for a first
    // read.
    EXPECT_FALSE(Haptics::IsShaking(0.0));
}

TEST_F(HapticsTest, VibrationShakesFromTheFirstFrameThatReadsIt) {
    Log::Capture log;
    Haptics::Vibrate(50);
    EXPECT_TRUE(Haptics::IsShaking(100.0));
    // The shake starts when the renderer first asks, however late that is.
    EXPECT_GT(MaxShake(100.0, 100.02), 2.0f);
    EXPECT_LT(MaxShake(100.045, 100.05), 1.0f);  // dying out
    EXPECT_EQ(MaxShake(100.051, 100.2), 0.0f);
    EXPECT_FALSE(Haptics::IsShaking(100.2));
    EXPECT_TRUE(log.Lines().empty());

    // Stronger pulses shake harder; a huge vibration is capped at a second.
    Haptics::Pulse(HapticPulse::Light);
    const float light = MaxShake(200.0, 200.2);
    Haptics::Pulse(HapticPulse::Heavy);
    const float heavy = MaxShake(300.0, 300.2);
    EXPECT_GT(light, 0.0f);
    EXPECT_GT(heavy, 2.0f * light);
    Haptics::Vibrate(60000);
    EXPECT_GT(MaxShake(400.0, 400.9), 0.0f);
    EXPECT_EQ(MaxShake(401.0, 401.1), 0.0f);
}

TEST_F(HapticsTest, RequestsDuringAShakeExtendItAndBadDurationsAreIgnored) {
    Haptics::Vibrate(50);
    // Called for its side effect: the first read, at 10.0, starts the shake. Without it the second
    // request would arrive before any shake was running.
    MaxShake(10.0, 10.04);
    Haptics::Vibrate(50);  // arrives 40 ms in: the shake now runs until 10.09
    EXPECT_GT(MaxShake(10.04, 10.07), 1.0f);
    EXPECT_EQ(MaxShake(10.1, 10.2), 0.0f);

    Log::Capture log;
    // Zero and negative durations each log one warning and start nothing, so a first read at 20.0
    // finds no shake.
    Haptics::Vibrate(0);
    Haptics::Vibrate(-5);
    EXPECT_FALSE(Haptics::IsShaking(20.0));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

}  // namespace
}  // namespace meadow
