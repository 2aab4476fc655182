#pragma once
// SoundManager: plays every effect and music of the game by id. Clips come
// from the SoundRegister components of the scene; the manager owns an effects
// source (overlapping one-shots) and a music source (cross-faded changes),
// and applies the stored on/off settings with short real-time fades.
// SoundManagerExtension is what every other part calls; it does nothing when
// the scene has no SoundManager.
#include <map>
#include <vector>

#include "core/AudioEnums.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Singleton.h"
#include "platform/tween/Tween.h"

namespace meadow {

class AudioSource;

struct SoundProperties {
    AudioEnums::SoundId SoundId = AudioEnums::SoundId::None;
    AudioClipPtr AudioClip;
};

struct MusicProperties {
    AudioEnums::MusicId MusicId = AudioEnums::MusicId::None;
    AudioClipPtr AudioClip;
};

class SoundManager : public Singleton<SoundManager> {
public:
    // Headroom of the mix, in shares of full scale. The music loops peak at
    // MusicPeak (their scores say so); the effects sounding together keep under
    // what the music leaves below MixCeiling, so the mix never reaches full
    // scale; one effect alone peaks at EffectPeak, under the music's peak.
    static constexpr float MusicPeak = 0.45f;
    static constexpr float MixCeiling = 0.97f;
    static constexpr float EffectPeak = 0.3f;
    void OnSingletonAwake() override;

    void RegisterSound(const SoundProperties& p);
    void RemoveSound(const SoundProperties& p);
    void RegisterMusic(const MusicProperties& p);
    void RemoveMusic(const MusicProperties& p);

    // Plays one of the id's clips on top of what sounds. While n clips of the same id
    // still sound, the new one plays at 1 / (n + 1) of the level: a burst (coins
    // arriving one after another) stays a cascade. It gets at most the headroom the
    // effects still sounding leave (each counted by what is still to come of it),
    // and is not started when none is left.
    void PlaySound(AudioEnums::SoundId soundId);
    void PlayMusic(AudioEnums::MusicId musicId, bool IsLoop, bool IsReset);
    void StopMusic();

    // On and off; animated: a 0.5 s fade in real time.
    void EnableSound(bool IsUseAnimation);
    void DisableSound(bool IsUseAnimation);
    void EnableMusic(bool IsUseAnimation);
    void DisableMusic(bool IsUseAnimation);
    void SetStateSound(bool isEnable);
    void SetStateMusic(bool isEnable);
    bool IsSoundOff() const;

    AudioSource* _MusicAudioSource = nullptr;
    AudioSource* _SoundAudioSource = nullptr;
    std::map<int, std::vector<AudioClipPtr>> _SoundDictionary;
    std::map<int, std::vector<AudioClipPtr>> _MusicDictionary;

private:
    void Enable(AudioSource* source, TweenHandle& fade, bool animated);
    void Disable(AudioSource* source, TweenHandle& fade, bool animated);
    TweenHandle FadeVolume(AudioSource* source, float to, float seconds, bool realTime);

    // An effect started by PlaySound: its clip, the volume it plays at and when (steady seconds).
    struct Sounding {
        AudioClipPtr clip;
        float volume;
        double started;
    };
    // The loudest the clip still gets from each 10 ms on (share of full scale); empty when it has no samples.
    const std::vector<float>& EnvelopeOf(const AudioClipPtr& clip);
    // The most the effects started earlier can still add to the mix at `now`.
    float EffectsPeakAt(double now);

    std::map<AudioClipPtr, std::vector<float>> _envelopes;
    std::vector<Sounding> _sounding;
    TweenHandle _soundFade;  // on/off fade of the effects source
    TweenHandle _musicFade;  // on/off or change fade of the music source
};

// Registers clips under ids while active (removes them again on deactivation
// when IsAutomaticClear is set).
class SoundRegister : public Component {
public:
    std::vector<SoundProperties> soundItems;
    std::vector<MusicProperties> musicItems;
    bool IsAutomaticClear = false;

    void OnEnable() override;
    void OnDisable() override;
    void Clear();
    // Fills the items with the synthesized clips of every sound and music id
    // (detuned variants of a sound registered under the same id).
    void AddSynthesizedClips();
};

struct SoundManagerExtension {
    static void PlayAudioSound(Component* self, AudioEnums::SoundId soundId);
    static void PlayAudioMusic(Component* self, AudioEnums::MusicId musicId, bool IsLoop, bool IsReset);
    static void SetStateSound(bool IsEnable);
    static void SetStateMusic(bool IsEnable);
};

}  // namespace meadow
