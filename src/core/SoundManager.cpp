/*
 * Plays one-shot effects and looping or single music through two audio sources, with clips
 * registered per id by SoundRegister. PlaySound draws a clip and sets its volume so that the music
 * and the effects still sounding stay under a common ceiling, using a loudness envelope kept per
 * clip. Music changes, stops and mutes are half-second fades that share one handle, so a new one
 * must first finish or drop the old. Clips have to be registered before an id can be heard; an
 * unknown id does nothing.
 */
#include "core/SoundManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SynthBank.h"
#include "platform/engine/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"

namespace meadow {
namespace {

// The effects' loudness is followed in steps of 10 ms.
constexpr int EnvelopeBlockFrames = AudioClip::SampleRate / 100;
// How long after PlaySound a voice may start on the device (two of its buffers and some).
constexpr double StartLatencySeconds = 0.15;

// The audio device plays in real time, whatever the frames do.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A clip added twice stays twice in the list, which doubles its chance of being drawn.
template <class Map>
void AddClip(Map& map, int id, const AudioClipPtr& clip) {
    if (!clip) return;
    map[id].push_back(clip);
}

// Takes out one occurrence, so each removal undoes one AddClip. An emptied list is erased with its
// id.
template <class Map>
void RemoveClip(Map& map, int id, const AudioClipPtr& clip) {
    auto it = map.find(id);
    if (it == map.end()) return;
    auto& list = it->second;
    auto c = std::find(list.begin(), list.end(), clip);
    if (c != list.end()) list.erase(c);
    if (list.empty()) map.erase(it);
}

}  // namespace

// Sources that are already set are kept. A missing preference counts as on, and both states are
// applied with a fade.
void SoundManager::OnSingletonAwake() {
    if (!_MusicAudioSource) _MusicAudioSource = gameObject()->AddComponent<AudioSource>();
    if (!_SoundAudioSource) _SoundAudioSource = gameObject()->AddComponent<AudioSource>();
    SetStateSound(PlayerPrefs::GetInt("IsSoundOn", 1) == 1);
    if (PlayerPrefs::GetInt("IsMusicOn", 1) == 1) EnableMusic(true);
    else DisableMusic(true);
}

void SoundManager::RegisterSound(const SoundProperties& p) { AddClip(_SoundDictionary, int(p.SoundId), p.AudioClip); }
void SoundManager::RemoveSound(const SoundProperties& p) { RemoveClip(_SoundDictionary, int(p.SoundId), p.AudioClip); }
void SoundManager::RegisterMusic(const MusicProperties& p) { AddClip(_MusicDictionary, int(p.MusicId), p.AudioClip); }
void SoundManager::RemoveMusic(const MusicProperties& p) { RemoveClip(_MusicDictionary, int(p.MusicId), p.AudioClip); }

void SoundManager::PlaySound(AudioEnums::SoundId soundId) {
    auto it = _SoundDictionary.find(int(soundId));
    if (it == _SoundDictionary.end() || it->second.empty() || !_SoundAudioSource) return;
    const auto& list = it->second;
    // The id's clips still sounding (a clip registered twice counted once).
    int sounding = 0;
    for (auto c = list.begin(); c != list.end(); ++c)
        if (std::find(list.begin(), c, *c) == c) sounding += _SoundAudioSource->PlayingOneShotsOf(*c);
    const AudioClipPtr& drawn = list[size_t(Random::Range(0, int(list.size())))];
    // Each voice of the same id still sounding lowers the share: with two sounding the new one
    // gets 1/3.
    float volume = 1.0f / float(1 + sounding);
    const std::vector<float>& envelope = EnvelopeOf(drawn);
    // The front of the envelope is the loudest level of the whole clip. A silent or empty clip has
    // nothing to scale by and skips the limit, which also avoids dividing by zero.
    if (!envelope.empty() && envelope.front() > 0) {
        const double now = SteadySeconds();
        // What the ceiling leaves after the music's peak and the running effects. It can be zero
        // or negative; the test below then drops the sound.
        const float room = MixCeiling - MusicPeak - EffectsPeakAt(now);
        const float peak = std::min(EffectPeak * volume, room);
        // Below the mixer's finest volume step nothing would be heard.
        if (peak * float(MixChannel::MaxVolume) < envelope.front()) return;
        // Scales the clip so that its loudest block lands on the allowed peak: a front of 0.5 and
        // a peak of 0.25 give 0.5.
        volume = peak / envelope.front();
        _sounding.push_back({drawn, volume, now});
    }
    _SoundAudioSource->PlayOneShot(drawn, volume);
}

// Computed on the first request and cached, even when empty. Block peaks of 0.2, 0.9, 0.4 become
// 0.9, 0.9, 0.4: values never rise along the clip, so a quiet start can't hide a loud part still
// to come.
const std::vector<float>& SoundManager::EnvelopeOf(const AudioClipPtr& clip) {
    auto it = _envelopes.find(clip);
    if (it != _envelopes.end()) return it->second;
    std::vector<float> envelope;
    const std::span<const int16_t> samples = clip->Pcm();  // in memory or in the mapped cache
    if (!samples.empty()) {
        const size_t block = size_t(EnvelopeBlockFrames) * AudioClip::Channels;
        // Rounded up, so a last partial block has its own entry and i / block stays in range.
        envelope.resize((samples.size() + block - 1) / block, 0.0f);
        // Samples are widened to int before abs, since -32768 has no positive 16-bit counterpart.
        for (size_t i = 0; i < samples.size(); ++i)
            envelope[i / block] = std::max(envelope[i / block], float(std::abs(int(samples[i]))) / 32767.0f);
        // From each block on: the loudest of what is still to come.
        for (size_t b = envelope.size() - 1; b-- > 0;) envelope[b] = std::max(envelope[b], envelope[b + 1]);
    }
    return _envelopes.emplace(clip, std::move(envelope)).first->second;
}

// Adds up the loudest each voice can still reach, as if all those peaks fell together, and drops
// finished voices in the same pass. As envelopes only fall, the voices already counted never need
// more room later.
float SoundManager::EffectsPeakAt(double now) {
    float sum = 0;
    std::erase_if(_sounding, [&](const Sounding& s) {
        // The device starts a voice up to a buffer or two after the call: counted from then.
        const double into = std::max(0.0, now - s.started - StartLatencySeconds);
        const std::vector<float>& envelope = EnvelopeOf(s.clip);
        // A voice requested 0.405 s ago counts as 0.255 s in, which is block 25.
        const size_t at = size_t(into * AudioClip::SampleRate) / size_t(EnvelopeBlockFrames);
        if (at >= envelope.size()) return true;
        sum += envelope[at] * s.volume;
        return false;
    });
    return sum;
}

// The tween holds a Ref, not the raw pointer, so a source destroyed during the fade reads as 0 and
// is no longer written.
TweenHandle SoundManager::FadeVolume(AudioSource* source, float to, float seconds, bool realTime) {
    Ref<AudioSource> ref(source);
    TweenHandle t = Tweens::To([ref] { return ref ? ref->volume() : 0.0f; },
                               [ref](float v) {
                                   if (ref) ref->SetVolume(v);
                               },
                               to, seconds);
    t->SetTarget(source)->SetEase(Ease::Linear)->SetUpdate(realTime);
    return t;
}

void SoundManager::PlayMusic(AudioEnums::MusicId musicId, bool IsLoop, bool IsReset) {
    // A change still fading completes first, with its clip switch.
    if (_musicFade) _musicFade->Complete();
    _musicFade.reset();
    auto it = _MusicDictionary.find(int(musicId));
    if (it == _MusicDictionary.end() || it->second.empty() || !_MusicAudioSource) return;
    const auto& list = it->second;
    AudioClipPtr drawn = list[size_t(Random::Range(0, int(list.size())))];
    const AudioClipPtr& current = _MusicAudioSource->clip();
    // Compared by clip name, not by id: if the id has several clips, asking for it again may still
    // switch to another of them.
    if (current && !IsReset && current->Name() == drawn->Name()) return;
    AudioSource* music = _MusicAudioSource;
    Ref<AudioSource> ref(music);
    auto seq = Tweens::NewSequence();
    seq->SetTarget(music);
    seq->Append(FadeVolume(music, 0.0f, 0.5f, false));
    // Runs once the old clip has faded out. The clip is captured by value because the registered
    // list may have changed by then.
    seq->AppendCallback([ref, drawn, IsLoop] {
        if (!ref) return;
        ref->SetClip(drawn);
        ref->SetLoop(IsLoop);
        ref->Play();
    });
    seq->Append(FadeVolume(music, 1.0f, 0.5f, false));
    _musicFade = seq;
}

void SoundManager::StopMusic() {
    if (!_MusicAudioSource) return;
    if (_musicFade) _musicFade->Kill(true);
    Ref<AudioSource> ref(_MusicAudioSource);
    // Playback stops only at the end of the fade, so the music isn't cut off at full volume.
    _musicFade = FadeVolume(_MusicAudioSource, 0.0f, 0.5f, false);
    _musicFade->OnComplete([ref] {
        if (ref) ref->Stop();
    });
}

void SoundManager::Enable(AudioSource* source, TweenHandle& fade, bool animated) {
    if (!source) return;
    source->SetMute(false);
    // Dropped rather than completed: the end of a fade started by Disable would mute the source
    // again.
    if (fade) fade->Kill();
    fade.reset();
    if (animated) fade = FadeVolume(source, 1.0f, 0.5f, true);
    else source->SetVolume(1.0f);
}

void SoundManager::Disable(AudioSource* source, TweenHandle& fade, bool animated) {
    if (!source) return;
    if (fade) fade->Kill();
    fade.reset();
    if (animated) {
        Ref<AudioSource> ref(source);
        fade = FadeVolume(source, 0.0f, 0.5f, true);
        // Muted only once silent; muting at the start would make the fade inaudible.
        fade->OnComplete([ref] {
            if (ref) ref->SetMute(true);
        });
    } else {
        source->SetMute(true);
        // Volume goes to 0 as well, so a later animated Enable rises from silence.
        source->SetVolume(0.0f);
    }
}

void SoundManager::EnableSound(bool a) { Enable(_SoundAudioSource, _soundFade, a); }
void SoundManager::DisableSound(bool a) { Disable(_SoundAudioSource, _soundFade, a); }
// Uses the same handle as PlayMusic and StopMusic, so a mute toggle replaces whatever music fade
// is running.
void SoundManager::EnableMusic(bool a) { Enable(_MusicAudioSource, _musicFade, a); }
void SoundManager::DisableMusic(bool a) { Disable(_MusicAudioSource, _musicFade, a); }
void SoundManager::SetStateSound(bool on) { on ? EnableSound(true) : DisableSound(true); }
void SoundManager::SetStateMusic(bool on) { on ? EnableMusic(true) : DisableMusic(true); }
// Reads the mute flag, so it stays false until an animated DisableSound has finished its fade.
bool SoundManager::IsSoundOff() const { return _SoundAudioSource && _SoundAudioSource->mute(); }

void SoundRegister::OnEnable() {
    SoundManager* m = SoundManager::Instance();
    if (!m) return;
    for (const auto& s : soundItems) m->RegisterSound(s);
    for (const auto& mu : musicItems) m->RegisterMusic(mu);
}

void SoundRegister::OnDisable() {
    if (IsAutomaticClear) Clear();
}

// Removes one occurrence per listed item, which undoes one OnEnable as long as the lists haven't
// changed in between.
void SoundRegister::Clear() {
    SoundManager* m = SoundManager::Instance();
    if (!m) return;
    for (const auto& s : soundItems) m->RemoveSound(s);
    for (const auto& mu : musicItems) m->RemoveMusic(mu);
}

// Only fills the lists; the clips reach the manager in OnEnable, so this has to run before it. The
// shared bank is built by the first caller that needs it.
void SoundRegister::AddSynthesizedClips() {
    SynthBank& bank = SynthBank::Shared();
    if (!bank.Built()) bank.Build();
    // Starts at 1, leaving out id 0. Each variant becomes its own entry under the same id, and
    // PlaySound draws among them.
    for (int id = 1; id < int(AudioEnums::SoundId::Count); ++id)
        for (const AudioClipPtr& clip : bank.Variants(AudioEnums::SoundNames[size_t(id)]))
            soundItems.push_back({AudioEnums::SoundId(id), clip});
    for (int id = 1; id < int(AudioEnums::MusicId::Count); ++id)
        if (AudioClipPtr clip = bank.Music(AudioEnums::MusicNames[size_t(id)]))
            musicItems.push_back({AudioEnums::MusicId(id), clip});
}

// These calls do nothing when there is no SoundManager, so components need not check for one.
void SoundManagerExtension::PlayAudioSound(Component*, AudioEnums::SoundId id) {
    if (SoundManager* m = SoundManager::Instance()) m->PlaySound(id);
}
void SoundManagerExtension::PlayAudioMusic(Component*, AudioEnums::MusicId id, bool loop, bool reset) {
    if (SoundManager* m = SoundManager::Instance()) m->PlayMusic(id, loop, reset);
}
void SoundManagerExtension::SetStateSound(bool on) {
    if (SoundManager* m = SoundManager::Instance()) m->SetStateSound(on);
}
void SoundManagerExtension::SetStateMusic(bool on) {
    if (SoundManager* m = SoundManager::Instance()) m->SetStateMusic(on);
}

}  // namespace meadow
