/*
 * Plays one main voice and a list of overlapping one-shots, keeping only their handles while
 * AudioSystem owns the channels. Volume and mute changes reach the voices already sounding through
 * ApplyVolume. Finished one-shots are dropped by Prune when the list is counted, extended or given
 * a new volume, so no per-frame update is needed.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace meadow {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == _clip) return;
    // A default or stale handle matches no voice, so this cannot cut a sound that has since taken
    // over the channel.
    AudioSystem::Stop(_voice);
    _voice = {};
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // clamp would let NaN through, so it is refused first.
    if (!std::isfinite(volume)) {
        Log::Error("[Audio] Source volume must be a number; kept " + std::to_string(_volume) + ".");
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    AudioSystem::Stop(_voice);
    _voice = {};
    if (!CanPlay("Play")) return;
    if (!_clip) {
        Log::Warning("[Audio] Play on a source without a clip.");
        return;
    }
    // A muted source still starts its voice, at volume 0, so unmuting comes in mid-clip.
    _voice = AudioSystem::Play(_clip, _loop, Effective(1.0f));
}

void AudioSource::Stop() {
    AudioSystem::Stop(_voice);
    _voice = {};
    for (const OneShot& o : _oneShots) AudioSystem::Stop(o.voice);
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const { return AudioSystem::IsPlaying(_voice); }

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("[Audio] PlayOneShot without a clip.");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (!std::isfinite(volumeScale) || volumeScale < 0.0f) volumeScale = 0.0f;
    Prune();
    const VoiceHandle voice = AudioSystem::Play(clip, false, Effective(volumeScale));
    // The raw scale is kept so later volume changes can recompute the product: scale 1.5 gives
    // 0.75 at volume 0.5 and is capped to 1 at volume 1.
    if (voice.Valid()) _oneShots.push_back({voice, volumeScale});
}

int AudioSource::PlayingOneShots() const {
    Prune();
    return int(_oneShots.size());
}

int AudioSource::PlayingOneShotsOf(const AudioClipPtr& clip) const {
    Prune();
    // ClipOf returns null for an ended voice, so a null clip is ruled out before comparing.
    return int(std::count_if(_oneShots.begin(), _oneShots.end(),
                             [&](const OneShot& o) { return clip && AudioSystem::ClipOf(o.voice) == clip; }));
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::CanPlay(const char* call) const {
    // A source that is not attached to an object (tools, tests) always plays.
    if (!gameObject() || isActiveAndEnabled()) return true;
    Log::Warning(std::string("[Audio] ") + call + " on the disabled source of '" + name() + "' skipped.");
    return false;
}

void AudioSource::ApplyVolume() {
    AudioSystem::SetVolume(_voice, Effective(1.0f));
    Prune();
    for (const OneShot& o : _oneShots) AudioSystem::SetVolume(o.voice, Effective(o.scale));
}

void AudioSource::Prune() const {
    std::erase_if(_oneShots, [](const OneShot& o) { return !AudioSystem::IsPlaying(o.voice); });
}

}  // namespace meadow
