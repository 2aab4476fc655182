#pragma once
// AudioSystem: the audio output of the program, over SDL's audio device. It
// opens the device once (44100 Hz, 16-bit stereo, 1024-frame buffers), hands out
// channels as voices, mixes them on SDL's audio thread (Mixer.h) and keeps each
// playing clip alive until its voice ends. With no device the
// game runs silently: one log line, and voices keep time by themselves (on the
// engine's real time) so IsPlaying still answers as if the sound were heard.
// Main thread only.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace meadow {

// A playing (or finished) clip on one mixer channel; stale once the channel is reused.
struct VoiceHandle {
    int channel = -1;
    uint64_t serial = 0;
    bool Valid() const { return channel >= 0; }
    bool operator==(const VoiceHandle&) const = default;
};

class AudioSystem {
public:
    static constexpr int InitialChannels = 32;
    static constexpr int MaximumChannels = 64;

    // Opens the output once (the driver comes from SDL_AUDIODRIVER); false means silent.
    // Every voice call opens it first when nobody did.
    static bool Open();
    // A program that plays no sound (a headless run): Open opens no device, and
    // voices keep time as if heard. Set before the first Open.
    static void SetSilent(bool silent);
    static bool IsSilent();
    // Starts the voices whose clips were loading and have their samples now, and
    // gives back the samples of clips on demand that no voice plays any more (once a frame).
    static void Update();
    // Stops every voice and closes the device; a later Open starts afresh.
    static void Close();
    // Close at the end of the program: every voice stops at once and the device
    // closes behind the caller (SDL drains its last buffers first, about 50 ms);
    // the next Open or Close, or the exit of the program, waits for it.
    static void CloseInBackground();
    static bool IsOpen();
    // Name of the SDL audio driver in use ("" when silent).
    static std::string DriverName();

    // Starts a clip on a free channel (a new one, or the oldest finished); volume 0..1.
    // A clip on demand that is not loaded is requested, and sounds once it is.
    // When every channel is busy the longest-playing one-shot gives way. Invalid when the clip is empty.
    static VoiceHandle Play(const AudioClipPtr& clip, bool loop, float volume);
    static void Stop(VoiceHandle voice);
    static bool IsPlaying(VoiceHandle voice);
    // Volume 0..1 of a playing voice; ignored when the voice is stale.
    static void SetVolume(VoiceHandle voice, float volume);
    static AudioClipPtr ClipOf(VoiceHandle voice);

    // Voices playing right now, and the mixer channels allocated so far.
    static int PlayingCount();
    static int ChannelCount();
};

}  // namespace meadow
