#pragma once
// AudioClip: a named piece of sound held in memory as 16-bit stereo PCM at
// 44100 Hz (interleaved left, right). Clips are synthesized at start and shared
// by pointer: sources and the mixer keep a clip alive while it plays. The game
// compares clips by name (a music change to the same name changes nothing).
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

    const std::string& Name() const { return _name; }
    const std::vector<int16_t>& Samples() const { return _samples; }
    // Sample frames (one left and one right sample each).
    int64_t Frames() const { return int64_t(_samples.size()) / Channels; }
    // Length in seconds of playback.
    double Length() const { return double(Frames()) / SampleRate; }
    bool Empty() const { return _samples.empty(); }

private:
    std::string _name;
    std::vector<int16_t> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace meadow
