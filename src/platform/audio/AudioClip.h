#pragma once
// AudioClip: a named piece of sound held in memory as 16-bit stereo PCM at
// 44100 Hz (interleaved left, right). Clips are synthesized at start and shared
// by pointer: sources and the mixer keep a clip alive while it plays. The game
// compares clips by name (a music change to the same name changes nothing).
//
// A clip may also be pending: named and of a known length at once, with its
// samples made on a worker and given once by Fill (the long music loops are
// rendered after the first frame). A pending clip reads as empty until then;
// the audio system starts a voice of it when the samples arrive. A silent clip
// has a length and no samples at all (a program that plays no sound).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class AudioClip {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    AudioClip() = default;
    // Takes interleaved stereo samples; an odd count loses its last sample (with a log line).
    AudioClip(std::string name, std::vector<int16_t> samples);
    AudioClip(const AudioClip& other);
    AudioClip& operator=(const AudioClip& other);

    static std::shared_ptr<AudioClip> Pending(std::string name, double seconds);
    static std::shared_ptr<AudioClip> Silent(std::string name, double seconds);

    const std::string& Name() const { return _name; }
    // The samples; empty while the clip is pending.
    const std::vector<int16_t>& Samples() const;
    // Sample frames (one left and one right sample each), also of a pending or silent clip.
    int64_t Frames() const;
    // Length in seconds of playback.
    double Length() const { return double(Frames()) / SampleRate; }
    // No samples to play (yet).
    bool Empty() const { return Samples().empty(); }
    // False while the samples are still being made.
    bool Ready() const { return _ready.load(std::memory_order_acquire); }
    // Gives a pending clip its samples (once, from any thread); ignored for other clips.
    void Fill(std::vector<int16_t> samples) const;

private:
    std::string _name;
    mutable std::vector<int16_t> _samples;
    mutable std::atomic<bool> _ready{true};
    int64_t _frames = 0;  // the length of a pending or silent clip
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace meadow
