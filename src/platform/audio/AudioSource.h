#pragma once
// AudioSource: a component that plays clips through the AudioSystem. Play()
// starts its clip from the beginning (looping when `loop`); PlayOneShot layers
// short effects that overlap and never cut each other or the clip. Volume and
// mute apply at once to everything the source is playing, so fades can drive
// the volume every frame. Disabling or destroying the source stops its sounds,
// and a disabled source does not start any.
#include <algorithm>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

namespace meadow {

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    // The clip Play() starts; assigning another clip stops the one playing.
    const AudioClipPtr& clip() const { return _clip; }
    void SetClip(AudioClipPtr clip);
    // Whether Play() loops the clip; takes effect at the next Play().
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Linear volume 0..1 (clamped), applied at once to the clip and the one-shots playing.
    float volume() const { return _volume; }
    void SetVolume(float volume);
    // A muted source keeps playing, silently.
    bool mute() const { return _mute; }
    void SetMute(bool mute);

    // Starts the clip from its beginning (restarting it when it plays); Stop ends it and every one-shot.
    void Play();
    void Stop();
    // Whether the clip started by Play() is still sounding (one-shots are not counted).
    bool IsPlaying() const;

    // Plays a clip once on top of whatever sounds; volumeScale multiplies the source volume.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // One-shots of this source that are still sounding; of one clip only.
    int PlayingOneShots() const;
    int PlayingOneShotsOf(const AudioClipPtr& clip) const;

    void OnDisable() override;

private:
    struct OneShot {
        VoiceHandle voice;
        float scale;
    };

    float Effective(float scale) const { return _mute ? 0.0f : std::min(1.0f, _volume * scale); }
    bool CanPlay(const char* call) const;
    void ApplyVolume();
    void Prune() const;

    AudioClipPtr _clip;
    bool _loop = false;
    float _volume = 1.0f;
    bool _mute = false;
    VoiceHandle _voice;
    mutable std::vector<OneShot> _oneShots;
};

}  // namespace meadow
