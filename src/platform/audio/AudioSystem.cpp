#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace meadow {
namespace {

using SteadyClock = std::chrono::steady_clock;

// One channel as the main thread keeps it: the clip it plays is kept alive here
// while the audio thread may read its samples (until the channel halts).
struct Voice {
    AudioClipPtr clip;
    uint64_t serial = 0;
    bool active = false;
    bool loop = false;
    bool onMixer = false;   // the mixer plays it; otherwise it keeps time by itself
    bool waiting = false;   // its clip is still pending: it goes to the mixer once ready
    float volume = 1;
    double started = 0;     // seconds of Now()
};

using Channels = std::array<MixChannel, AudioSystem::MaximumChannels>;

struct AudioState {
    bool silent = false;  // asked to play nothing (no device is opened)
    bool tried = false;
    bool open = false;
    SDL_AudioDeviceID device = 0;
    int allocated = 0;  // channels handed out so far
    uint64_t nextSerial = 1;
    bool warnedFull = false;
    std::array<Voice, AudioSystem::MaximumChannels> voices;
    // What the audio thread mixes, channel by channel: read and written only under the device lock.
    Channels mix;
    // Clips on demand that voices let go of since the last Update: released then
    // unless a voice took them again meanwhile (a loop restarted keeps its samples).
    std::vector<AudioClipPtr> letGo;
    // A device closing behind the program (CloseInBackground).
    std::thread closing;
};

// Never destroyed: sources torn down late at exit may still ask, and the audio
// thread may still read the clips of a device nobody closed.
AudioState& State() {
    static AudioState* state = new AudioState;
    return *state;
}

// The device lock for the span of a scope: the audio thread mixes under it. Held
// for a few assignments only, never across an allocation or a free.
class DeviceLock {
public:
    explicit DeviceLock(const AudioState& s) : _device(s.open ? s.device : 0) {
        if (_device) SDL_LockAudioDevice(_device);
    }
    ~DeviceLock() {
        if (_device) SDL_UnlockAudioDevice(_device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID _device;
};

// Waits until a device closing in the background is gone.
void FinishClosing(AudioState& s) {
    if (s.closing.joinable()) s.closing.join();
}

// Made by the first close in the background: the program's exit waits for the
// device, so its audio thread never outlives the libraries it runs in.
struct ClosingAtExit {
    ~ClosingAtExit() { FinishClosing(State()); }
};

// Runs on SDL's audio thread with the device lock held.
void MixCallback(void* userdata, Uint8* stream, int len) {
    const int frames = len / int(sizeof(int16_t) * AudioClip::Channels);
    MixChannels(*static_cast<Channels*>(userdata), reinterpret_cast<int16_t*>(stream), frames);
    const int mixed = frames * int(sizeof(int16_t) * AudioClip::Channels);
    if (mixed < len) std::memset(stream + mixed, 0, size_t(len - mixed));
}

// The time voices off the mixer keep: the engine's real time (its frames, the
// same on every run of them), or the wall clock with no engine.
double Now() {
    if (Engine::Current()) return Time::realtimeSinceStartup();
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// Whether the channel still sounds: until the audio thread mixed a one-shot's last
// frame, or for its clip's length when off the mixer. `mixing` is whether the
// audio thread still plays the channel (read under the device lock).
bool Sounding(const Voice& v, bool mixing) {
    if (!v.active) return false;
    if (v.onMixer) return mixing;
    if (v.loop || v.waiting) return true;
    return Now() - v.started < v.clip->Length();
}

bool Mixing(const AudioState& s, int channel) {
    const DeviceLock lock(s);
    return s.mix[size_t(channel)].playing;
}

// Hands a voice's clip to the audio thread, from its first frame.
void StartOnMixer(AudioState& s, Voice& v, int channel) {
    const std::span<const int16_t> samples = v.clip->Pcm();
    MixChannel c;
    c.samples = samples.data();
    c.frames = int64_t(samples.size()) / AudioClip::Channels;
    c.volume = MixVolume(v.volume);
    c.loop = v.loop;
    c.playing = true;
    {
        const DeviceLock lock(s);
        s.mix[size_t(channel)] = c;
    }
    v.onMixer = true;
}

// A voice is done with its clip.
void LetGo(AudioState& s, Voice& v) {
    if (v.clip && v.clip->IsOnDemand()) s.letGo.push_back(std::move(v.clip));
    v.clip.reset();
}

// Lets go of the clips of channels that have finished.
void ReleaseFinished(AudioState& s) {
    std::bitset<AudioSystem::MaximumChannels> mixing;
    {
        const DeviceLock lock(s);
        for (int c = 0; c < s.allocated; ++c) mixing[size_t(c)] = s.mix[size_t(c)].playing;
    }
    for (int c = 0; c < s.allocated; ++c) {
        Voice& v = s.voices[size_t(c)];
        if (v.active && !Sounding(v, mixing[size_t(c)])) {
            v.active = false;
            LetGo(s, v);
        }
    }
}

Voice* Find(AudioState& s, VoiceHandle h) {
    if (h.channel < 0 || h.channel >= s.allocated) return nullptr;
    Voice& v = s.voices[size_t(h.channel)];
    return v.active && v.serial == h.serial ? &v : nullptr;
}

// Silences a channel at once; its clip is let go of only after the audio thread stopped reading it.
void Halt(AudioState& s, int channel) {
    Voice& v = s.voices[size_t(channel)];
    if (v.onMixer) {
        const DeviceLock lock(s);
        s.mix[size_t(channel)] = MixChannel{};
    }
    v.onMixer = v.waiting = false;
    v.active = false;
    LetGo(s, v);
}

// A channel for a new voice: a free one, a newly allocated one, or the oldest one-shot.
int FreeChannel(AudioState& s) {
    ReleaseFinished(s);
    for (int c = 0; c < s.allocated; ++c)
        if (!s.voices[size_t(c)].active) return c;
    if (s.allocated < AudioSystem::MaximumChannels) {
        const int grown = std::min(AudioSystem::MaximumChannels, s.allocated + 16);
        const int first = s.allocated;
        s.allocated = grown;
        return first;
    }
    int oldest = -1;
    for (int c = 0; c < s.allocated; ++c) {
        const Voice& v = s.voices[size_t(c)];
        if (!v.loop && (oldest < 0 || v.serial < s.voices[size_t(oldest)].serial)) oldest = c;
    }
    if (!s.warnedFull) {
        Log::Warning("[Audio] All " + std::to_string(s.allocated) + " channels busy; the oldest sound gives way.");
        s.warnedFull = true;
    }
    if (oldest >= 0) Halt(s, oldest);
    return oldest;
}

}  // namespace

void AudioSystem::SetSilent(bool silent) { State().silent = silent; }
bool AudioSystem::IsSilent() { return State().silent; }

bool AudioSystem::Open() {
    AudioState& s = State();
    if (s.tried) return s.open;
    FinishClosing(s);
    s.tried = true;
    s.allocated = InitialChannels;
    if (s.silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[Audio] No audio device (") + SDL_GetError() + "); the game runs silently.");
        return false;
    }
    // No format changes allowed: SDL converts, so the clips always play at their own rate.
    SDL_AudioSpec want{};
    want.freq = AudioClip::SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(AudioClip::Channels);
    want.samples = 1024;
    want.callback = MixCallback;
    want.userdata = &s.mix;
    s.mix = Channels{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (s.device == 0) {
        Log::Warning(std::string("[Audio] No audio device (") + SDL_GetError() + "); the game runs silently.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.open = true;
    SDL_PauseAudioDevice(s.device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("[Audio] Output open: driver ") + (driver ? driver : "?") + ", 44100 Hz stereo, " +
              std::to_string(InitialChannels) + " channels.");
    return true;
}

namespace {

void CloseDevice(AudioState& s, bool wait) {
    FinishClosing(s);
    if (s.open) {
        {
            // Silence from the next buffer on: the audio thread reads no clip after this.
            const DeviceLock lock(s);
            s.mix = Channels{};
        }
        // SDL ends the audio thread after letting two more buffers drain (about 50 ms).
        const auto close = [device = s.device] {
            SDL_CloseAudioDevice(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        };
        if (!wait) {
            try {
                s.closing = std::thread(close);
            } catch (const std::system_error&) {
                wait = true;  // no thread to spare: the caller waits after all
            }
        }
        if (wait) close();
    }
    s.device = 0;
    for (Voice& v : s.voices) {
        v.active = v.onMixer = v.waiting = false;
        v.clip.reset();
    }
    s.letGo.clear();
    s.tried = false;
    s.open = false;
    s.allocated = 0;
    s.warnedFull = false;
}

}  // namespace

void AudioSystem::Close() { CloseDevice(State(), true); }

void AudioSystem::CloseInBackground() {
    static ClosingAtExit atExit;
    CloseDevice(State(), false);
}

bool AudioSystem::IsOpen() { return State().open; }

std::string AudioSystem::DriverName() {
    if (!State().open) return "";
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}

VoiceHandle AudioSystem::Play(const AudioClipPtr& clip, bool loop, float volume) {
    if (!clip || clip->Frames() == 0) {
        Log::Warning("[Audio] Play skipped: no clip or an empty clip.");
        return {};
    }
    Open();
    AudioState& s = State();
    const int channel = FreeChannel(s);
    if (channel < 0) {
        Log::Error("[Audio] Play skipped: every channel holds a loop.");
        return {};
    }
    Voice& v = s.voices[size_t(channel)];
    v.clip = clip;
    v.loop = loop;
    v.volume = volume;
    v.serial = s.nextSerial++;
    v.started = Now();
    v.active = true;
    v.onMixer = false;
    v.waiting = s.open && !clip->Ready();
    if (v.waiting) clip->Request();
    if (s.open && !v.waiting && !clip->Empty()) StartOnMixer(s, v, channel);
    return {channel, v.serial};
}

void AudioSystem::Update() {
    AudioState& s = State();
    if (!s.open) return;
    for (int c = 0; c < s.allocated; ++c) {
        Voice& v = s.voices[size_t(c)];
        if (!v.active || !v.waiting || !v.clip->Ready()) continue;
        v.waiting = false;
        if (!v.clip->Empty()) StartOnMixer(s, v, c);
    }
    // Clips streamed from their files keep in memory only what plays about now.
    auto streamed = [](const Voice& v) { return v.active && v.onMixer && v.clip && v.clip->Streamed(); };
    if (std::any_of(s.voices.begin(), s.voices.begin() + s.allocated, streamed)) {
        std::array<int64_t, MaximumChannels> positions{};
        {
            const DeviceLock lock(s);
            for (int c = 0; c < s.allocated; ++c) positions[size_t(c)] = s.mix[size_t(c)].position;
        }
        for (int c = 0; c < s.allocated; ++c)
            if (streamed(s.voices[size_t(c)])) s.voices[size_t(c)].clip->Stream(positions[size_t(c)]);
    }
    if (s.letGo.empty()) return;
    ReleaseFinished(s);
    std::vector<AudioClipPtr> loading;  // let go of before their samples came: released once they have
    for (AudioClipPtr& clip : s.letGo) {
        bool playing = false;
        for (int c = 0; c < s.allocated && !playing; ++c)
            playing = s.voices[size_t(c)].active && s.voices[size_t(c)].clip == clip;
        if (playing || clip->Release()) continue;
        if (clip->Requested() && !clip->Ready() && std::find(loading.begin(), loading.end(), clip) == loading.end())
            loading.push_back(std::move(clip));
    }
    s.letGo = std::move(loading);
}

void AudioSystem::Stop(VoiceHandle voice) {
    AudioState& s = State();
    if (Find(s, voice)) Halt(s, voice.channel);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) {
    AudioState& s = State();
    const Voice* v = Find(s, voice);
    return v && Sounding(*v, v->onMixer && Mixing(s, voice.channel));
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
    AudioState& s = State();
    Voice* v = Find(s, voice);
    if (!v) return;
    v->volume = volume;
    if (!v->onMixer) return;
    const DeviceLock lock(s);
    s.mix[size_t(voice.channel)].volume = MixVolume(volume);
}

AudioClipPtr AudioSystem::ClipOf(VoiceHandle voice) {
    Voice* v = Find(State(), voice);
    return v ? v->clip : nullptr;
}

int AudioSystem::PlayingCount() {
    AudioState& s = State();
    ReleaseFinished(s);
    int n = 0;
    for (int c = 0; c < s.allocated; ++c) n += s.voices[size_t(c)].active;
    return n;
}

int AudioSystem::ChannelCount() { return State().allocated; }

}  // namespace meadow
