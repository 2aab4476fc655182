/*
 * Converts float volumes to integer steps and sums the playing channels into 16-bit stereo, at
 * most 512 frames at a time. Each channel's position and playing flag carry over from block to
 * block and from call to call, so a clip resumes where the last buffer ended.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace meadow {

int MixVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    // Rounds to the nearest step: 0.5 gives 64, while 0.003 gives 0.384 and so 0.
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * float(MixChannel::MaxVolume)));
}

namespace {

// Frames summed at a time: the sums stay on the stack of the audio thread (4 KB).
constexpr int Block = 512;

// Adds the next `count` frames of a channel to `sum`, wrapping a loop; fewer when a one-shot ends.
void Accumulate(MixChannel& c, int32_t* sum, int count) {
    int at = 0;
    while (at < count && c.playing) {
        const int64_t left = c.frames - c.position;
        // The position may already be at or past the end on entry. An empty loop must stop here,
        // since rewinding it would spin forever without filling a frame.
        if (left <= 0) {
            c.position = 0;
            c.playing = c.loop && c.frames > 0;
            continue;
        }
        // With 100 frames left and 512 wanted, a loop mixes 100, rewinds and fills the other 412
        // in later passes.
        const int run = int(std::min<int64_t>(left, count - at));
        const int16_t* src = c.samples + c.position * 2;
        int32_t* dst = sum + at * 2;
        const int n = run * 2;
        if (c.volume >= MixChannel::MaxVolume) {
            for (int i = 0; i < n; ++i) dst[i] += src[i];
        } else if (c.volume > 0) {
            const int32_t v = c.volume;
            for (int i = 0; i < n; ++i) dst[i] += int32_t(src[i]) * v / MixChannel::MaxVolume;
        }
        at += run;
        c.position += run;
        if (c.position >= c.frames) {
            c.position = 0;
            c.playing = c.loop;
        }
    }
}

}  // namespace

void MixChannels(std::span<MixChannel> channels, int16_t* out, int frames) {
    int32_t sum[Block * 2];
    for (int done = 0; done < frames;) {
        const int count = std::min(Block, frames - done);
        std::fill_n(sum, count * 2, 0);
        for (MixChannel& c : channels) {
            if (!c.playing) continue;
            if (!c.samples || c.frames <= 0) {
                c.playing = false;
                continue;
            }
            Accumulate(c, sum, count);
        }
        int16_t* dst = out + done * 2;
        for (int i = 0; i < count * 2; ++i) dst[i] = int16_t(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
        done += count;
    }
}

}  // namespace meadow
