#pragma once
// Mixer: the sum of the playing channels into one buffer of 16-bit stereo output,
// as the audio thread asks for it. Each channel plays a clip's samples from its
// position at its volume, wraps to the start when it loops (in the same buffer,
// with no gap) and stops once its last frame was mixed when it does not. Voices
// are summed in 32 bits and clamped once per sample: loud voices together
// saturate, they never wrap around. The caller holds the device lock (or owns
// the channels outright).
#include <cstdint>
#include <span>

namespace meadow {

struct MixChannel {
    // Volume steps: a sample is scaled by volume / MaxVolume, rounded toward zero.
    static constexpr int MaxVolume = 128;

    const int16_t* samples = nullptr;  // interleaved left, right; owned by the voice's clip
    int64_t frames = 0;
    int64_t position = 0;  // the next frame to mix
    int volume = MaxVolume;
    bool loop = false;
    bool playing = false;
};

// Volume 0..1 in the channel's steps; out of range is clamped, not-a-number is silence.
int MixVolume(float volume);

// Writes `frames` stereo frames (2 * frames samples) of the playing channels to
// `out` and moves them on; silence when nothing plays.
void MixChannels(std::span<MixChannel> channels, int16_t* out, int frames);

}  // namespace meadow
