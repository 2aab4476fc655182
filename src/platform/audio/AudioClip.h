#pragma once
// AudioClip: a named piece of sound held in memory as 16-bit stereo PCM at
// 44100 Hz (interleaved left, right). Clips are synthesized at start and shared
// by pointer: sources and the mixer keep a clip alive while it plays. The game
// compares clips by name (a music change to the same name changes nothing).
//
// A clip may also be loaded on demand: named and of a known length at once, with
// its samples made only when something first plays it (Request calls its loader,
// which hands them over by Fill from any thread; the long music loops are read or
// rendered on a worker that way). It reads as empty until then; the audio system
// starts a voice of it when the samples arrive, and gives the samples back
// (Release) once nothing plays it, so only the music being played stays in
// memory. A clip on demand may also be filled from a file that holds its
// samples (FillFromFile): the file is mapped and read as the clip plays, and
// Stream gives back the pages of what lies away from the playing position, so
// a long loop holds only a few seconds of its samples in memory. A silent clip
// has a length and no samples at all (a program that plays no sound).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/MappedFile.h"

namespace meadow {

class AudioClip {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    AudioClip() = default;
    // Takes interleaved stereo samples; an odd count loses its last sample (with a log line).
    AudioClip(std::string name, std::vector<int16_t> samples);
    // Plays `count` interleaved samples that lie in a mapped file (kept mapped while the clip lives).
    AudioClip(std::string name, std::shared_ptr<const MappedFile> file, const int16_t* samples, size_t count);
    AudioClip(const AudioClip& other);
    AudioClip& operator=(const AudioClip& other);
    ~AudioClip();

    // A clip loaded on demand by `load` (called on the main thread, at most once per
    // Request after construction or a Release; it must end with Fill on some thread).
    static std::shared_ptr<AudioClip> OnDemand(std::string name, double seconds, std::function<void()> load = {});
    // Sets the loader of a clip on demand (for loaders that need the clip's own pointer).
    void SetLoader(std::function<void()> load) const { _load = std::move(load); }
    static std::shared_ptr<AudioClip> Silent(std::string name, double seconds);

    const std::string& Name() const { return _name; }
    // The samples held in memory; empty while the clip is pending, and for a
    // clip streamed from a file (Pcm reads both).
    const std::vector<int16_t>& Samples() const;
    // The samples wherever they lie, in memory or in the file of a streamed clip; empty while pending.
    std::span<const int16_t> Pcm() const;
    // Sample frames (one left and one right sample each), also of a pending or silent clip.
    int64_t Frames() const;
    // Length in seconds of playback.
    double Length() const { return double(Frames()) / SampleRate; }
    // No samples to play (yet).
    bool Empty() const { return Pcm().empty(); }
    // False while the samples are still being made.
    bool Ready() const { return _ready.load(std::memory_order_acquire); }
    // Gives a clip on demand its samples (from any thread); ignored while it has them.
    // `again` says whether the loader can make them again cheaply; if not, Release keeps them.
    void Fill(std::vector<int16_t> samples, bool again = true) const;
    // Gives a clip on demand `frames` stereo frames that lie in the file at
    // `path` from byte `offset` (from any thread), streamed from there as it
    // plays. False, with nothing changed, when the file does not hold them or
    // cannot be mapped. The file must not change while the clip holds it (write
    // a new one and rename it over).
    bool FillFromFile(const std::string& path, uint64_t offset, int64_t frames) const;
    // Samples read from a mapped file?
    bool Streamed() const { return Ready() && _mapped != nullptr; }
    // Keeps in memory only the part of a streamed clip around frame `position`
    // (the seconds before and after it, and the start when it is near the end of
    // a loop) and gives back the rest; the rest is read again from the file when
    // played. Nothing for other clips. Main thread.
    void Stream(int64_t position) const;
    // Moves the samples out of a clip about to be dropped (no copy of a long loop).
    std::vector<int16_t> TakeSamples() && { return std::move(_samples); }
    // Loaded on demand (a loader, or Fill, brings its samples)?
    bool IsOnDemand() const { return _onDemand; }
    // Starts loading a clip on demand that is neither loaded nor loading (main thread).
    void Request() const;
    // True between Request and Release.
    bool Requested() const { return _requested; }
    // Drops the samples of a loaded clip on demand, which a later Request loads
    // again; false (nothing changes) for other clips and while loading.
    bool Release() const;

private:
    std::string _name;
    void Unmap() const;

    mutable std::vector<int16_t> _samples;
    // A streamed clip: the file's mapping, and its samples within it.
    mutable std::shared_ptr<const MappedFile> _file;
    mutable const int16_t* _mapped = nullptr;
    mutable size_t _mappedCount = 0;       // samples
    mutable int64_t _streamedSecond = -1;  // the second of the last Stream
    mutable std::atomic<bool> _ready{true};
    int64_t _frames = 0;  // the length of a clip on demand or a silent clip
    bool _onDemand = false;
    mutable bool _requested = false;  // main thread only
    mutable bool _reloadable = true;
    mutable std::function<void()> _load;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace meadow
