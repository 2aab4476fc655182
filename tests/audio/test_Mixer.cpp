#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"

namespace meadow {
namespace {

// A clip of the same value on both channels for every frame.
std::vector<int16_t> Constant(int16_t value, int frames) { return std::vector<int16_t>(size_t(frames) * 2, value); }

MixChannel Playing(const std::vector<int16_t>& samples, int volume = MixChannel::MaxVolume, bool loop = false) {
    MixChannel c;
    c.samples = samples.data();
    c.frames = int64_t(samples.size()) / 2;
    c.volume = volume;
    c.loop = loop;
    c.playing = true;
    return c;
}

std::vector<int16_t> Mix(std::vector<MixChannel>& channels, int frames) {
    std::vector<int16_t> out(size_t(frames) * 2, 12345);  // whatever was in the buffer is overwritten
    MixChannels(channels, out.data(), frames);
    return out;
}

TEST(Mixer, VoicesSumInFullRangeAndClampOnceWithoutWrapping) {
    struct Case {
        std::vector<int16_t> values;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {{30000, 30000}, 32767},           // would wrap to a large negative value in 16 bits
        {{-30000, -30000}, -32768},
        {{32767, 32767, 32767, 32767}, 32767},
        {{30000, 30000, -30000}, 30000},   // a peak on the way is not a clip: only the sum is clamped
        {{-20000, 12000, 9000}, 1000},
        {{-32768, 32767}, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int16_t>> clips;
        for (int16_t v : c.values) clips.push_back(Constant(v, 64));
        std::vector<MixChannel> channels;
        for (const auto& clip : clips) channels.push_back(Playing(clip));
        const auto out = Mix(channels, 64);
        for (int16_t s : out) ASSERT_EQ(s, c.expected) << "first value " << c.values[0];
    }
}

TEST(Mixer, VolumeScalesEachVoiceRoundingTowardZero) {
    struct Case {
        float volume;
        int16_t sample, expected;
    };
    const std::vector<Case> cases = {
        {1.0f, -32768, -32768}, {0.5f, 1001, 500},    {0.5f, -1001, -500}, {0.25f, 32767, 8191},
        {0.0f, 32767, 0},       {2.0f, 20000, 20000}, {-1.0f, 20000, 0},   {std::nanf(""), 20000, 0},
    };
    for (const Case& c : cases) {
        const auto clip = Constant(c.sample, 8);
        std::vector<MixChannel> channels = {Playing(clip, MixVolume(c.volume))};
        EXPECT_EQ(Mix(channels, 8)[5], c.expected) << "volume " << c.volume << ", sample " << c.sample;
    }
    // Two voices are scaled apart before they are summed.
    const auto a = Constant(30001, 4), b = Constant(-10001, 4);
    std::vector<MixChannel> channels = {Playing(a, MixVolume(0.5f)), Playing(b, MixVolume(0.5f))};
    EXPECT_EQ(Mix(channels, 4)[0], 15000 - 5000);
}

TEST(Mixer, AOneShotEndsOnItsLastFrameAndTheRestIsSilent) {
    std::vector<int16_t> clip;
    for (int i = 1; i <= 700; ++i) clip.insert(clip.end(), {int16_t(i), int16_t(-i)});
    std::vector<MixChannel> channels = {Playing(clip)};
    // Mixed over buffers that do not divide the clip, across the mixer's own blocks.
    std::vector<int16_t> all;
    for (int frames : {300, 1, 398, 1024}) {
        const auto out = Mix(channels, frames);
        all.insert(all.end(), out.begin(), out.end());
        EXPECT_EQ(channels[0].playing, all.size() / 2 < 700) << "after " << all.size() / 2 << " frames";
    }
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(all[size_t(i) * 2], i + 1);
        ASSERT_EQ(all[size_t(i) * 2 + 1], -(i + 1));
    }
    for (size_t i = 1400; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "frame " << i / 2;
    // A finished channel stays silent until it is given a clip again.
    EXPECT_EQ(Mix(channels, 16), std::vector<int16_t>(32, 0));
}

TEST(Mixer, ALoopWrapsWithoutAGapAcrossBuffersAndBlocks) {
    const std::vector<int16_t> clip = {1, -1, 2, -2, 3, -3};
    std::vector<MixChannel> channels = {Playing(clip, MixChannel::MaxVolume, true)};
    std::vector<int16_t> all;
    for (int frames : {2, 5, 1300, 7}) {
        const auto out = Mix(channels, frames);
        all.insert(all.end(), out.begin(), out.end());
    }
    for (size_t f = 0; f < all.size() / 2; ++f) {
        ASSERT_EQ(all[f * 2], int16_t(f % 3 + 1)) << "frame " << f;
        ASSERT_EQ(all[f * 2 + 1], -int16_t(f % 3 + 1)) << "frame " << f;
    }
    EXPECT_TRUE(channels[0].playing);
    EXPECT_EQ(channels[0].position, int64_t(all.size() / 2 % 3));
}

}  // namespace
}  // namespace meadow
