#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace meadow {
namespace {

using SteadyClock = std::chrono::steady_clock;

// One mixer channel: the clip it plays is kept alive here, and the chunk points
// into the clip's samples (the mixer thread reads it until the channel halts).
struct Voice {
    AudioClipPtr clip;
    Mix_Chunk chunk{};
    uint64_t serial = 0;
    bool active = false;
    bool loop = false;
    bool onMixer = false;   // the mixer plays it; otherwise it keeps time by itself
    bool waiting = false;   // its clip is still pending: it goes to the mixer once ready
    float volume = 1;
    double started = 0;     // seconds of Now()
};

struct AudioState {
    bool silent = false;  // asked to play nothing (no device is opened)
    bool tried = false;
    bool open = false;
    int allocated = 0;  // channels in use by the mixer (or simulated when silent)
    uint64_t nextSerial = 1;
    bool warnedFull = false;
    std::array<Voice, AudioSystem::MaximumChannels> voices;
    // Clips on demand that voices let go of since the last Update: released then
    // unless a voice took them again meanwhile (a loop restarted keeps its samples).
    std::vector<AudioClipPtr> letGo;
};

// Never destroyed: sources torn down late at exit may still ask, and the mixer
// thread may still read the clips of a device nobody closed.
AudioState& State() {
    static AudioState* state = new AudioState;
    return *state;
}

int MixVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The time voices off the mixer keep: the engine's real time (its frames, the
// same on every run of them), or the wall clock with no engine.
double Now() {
    if (Engine::Current()) return Time::realtimeSinceStartup();
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// Whether the channel still sounds (its clip's length when off the mixer).
bool Sounding(const AudioState& s, int channel) {
    const Voice& v = s.voices[size_t(channel)];
    if (!v.active) return false;
    if (v.onMixer) return Mix_Playing(channel) != 0;
    if (v.loop || v.waiting) return true;
    return Now() - v.started < v.clip->Length();
}

// Puts a voice's clip on the mixer; false when the mixer refuses it.
bool StartOnMixer(Voice& v, int channel) {
    v.chunk.allocated = 0;
    v.chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(v.clip->Samples().data()));
    v.chunk.alen = Uint32(v.clip->Samples().size() * sizeof(int16_t));
    v.chunk.volume = MIX_MAX_VOLUME;
    Mix_Volume(channel, MixVolume(v.volume));
    if (Mix_PlayChannel(channel, &v.chunk, v.loop ? -1 : 0) < 0) {
        Log::Error(std::string("[Audio] Mixer refused a clip: ") + Mix_GetError());
        return false;
    }
    v.onMixer = true;
    return true;
}

// A voice is done with its clip.
void LetGo(AudioState& s, Voice& v) {
    if (v.clip && v.clip->IsOnDemand()) s.letGo.push_back(std::move(v.clip));
    v.clip.reset();
}

// Lets go of the clips of channels that have finished.
void ReleaseFinished(AudioState& s) {
    for (int c = 0; c < s.allocated; ++c) {
        Voice& v = s.voices[size_t(c)];
        if (v.active && !Sounding(s, c)) {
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

void Halt(AudioState& s, int channel) {
    Voice& v = s.voices[size_t(channel)];
    if (s.open && v.onMixer) Mix_HaltChannel(channel);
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
        if (s.open) Mix_AllocateChannels(grown);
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
    s.tried = true;
    s.allocated = InitialChannels;
    if (s.silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[Audio] No audio device (") + SDL_GetError() + "); the game runs silently.");
        return false;
    }
    // No format changes allowed: SDL converts, so the clips always play at their own rate.
    if (Mix_OpenAudioDevice(AudioClip::SampleRate, AUDIO_S16SYS, AudioClip::Channels, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("[Audio] No audio device (") + Mix_GetError() + "); the game runs silently.");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(InitialChannels);
    s.open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("[Audio] Output open: driver ") + (driver ? driver : "?") + ", 44100 Hz stereo, " +
              std::to_string(InitialChannels) + " channels.");
    return true;
}

void AudioSystem::Close() {
    AudioState& s = State();
    if (s.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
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
    if (s.open && !v.waiting && !clip->Empty() && !StartOnMixer(v, channel)) {
        v.active = false;
        v.clip.reset();
        return {};
    }
    return {channel, v.serial};
}

void AudioSystem::Update() {
    AudioState& s = State();
    if (!s.open) return;
    for (int c = 0; c < s.allocated; ++c) {
        Voice& v = s.voices[size_t(c)];
        if (!v.active || !v.waiting || !v.clip->Ready()) continue;
        v.waiting = false;
        if (!v.clip->Empty()) StartOnMixer(v, c);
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
    return Find(s, voice) && Sounding(s, voice.channel);
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
    AudioState& s = State();
    Voice* v = Find(s, voice);
    if (!v) return;
    v->volume = volume;
    if (s.open && v->onMixer) Mix_Volume(voice.channel, MixVolume(volume));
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
