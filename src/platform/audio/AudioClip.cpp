/*
 * Holds the 16-bit samples of a sound in one of two forms: a vector of its own, or a view into a
 * mapped file that _file keeps alive. Pcm hides the difference from readers. An on-demand clip
 * starts without samples; Request calls its loader, Fill or FillFromFile supplies the data and
 * sets _ready last, and Release returns the clip to the unloaded state. For mapped clips, Stream
 * follows the playing position and keeps a few seconds around it in memory.
 */
#include "platform/audio/AudioClip.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/engine/Log.h"

namespace meadow {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _samples(std::move(samples)) {
    if (_samples.size() % Channels != 0) {
        Log::Warning("[Audio] Clip '" + _name + "' has an odd sample count; the last sample is dropped.");
        _samples.pop_back();
    }
    _frames = int64_t(_samples.size()) / Channels;
}

// The count is rounded down to whole frames; with two channels, 7 samples become 6, which is 3
// frames. Holding the file keeps the samples pointer valid for the clip's life.
AudioClip::AudioClip(std::string name, std::shared_ptr<const MappedFile> file, const int16_t* samples, size_t count)
    : _name(std::move(name)), _file(std::move(file)), _mapped(samples), _mappedCount(count / Channels * Channels) {
    _frames = int64_t(_mappedCount) / Channels;
}

AudioClip::AudioClip(const AudioClip& other) { *this = other; }

AudioClip::~AudioClip() { Unmap(); }

void AudioClip::Unmap() const {
    _file.reset();
    _mapped = nullptr;
    _mappedCount = 0;
    _streamedSecond = -1;
}

AudioClip& AudioClip::operator=(const AudioClip& other) {
    // Without this test Unmap below would drop the clip's own mapped samples before they are
    // copied.
    if (this == &other) return *this;
    _name = other._name;
    const bool ready = other.Ready();
    Unmap();
    const std::span<const int16_t> pcm = ready ? other.Pcm() : std::span<const int16_t>{};
    // Samples of a mapped clip are copied into memory here, so the copy does not depend on the
    // file.
    _samples.assign(pcm.begin(), pcm.end());
    _frames = other._frames;
    _ready.store(ready, std::memory_order_release);
    // A copy is a plain clip of what the other one holds now.
    _onDemand = false;
    _requested = false;
    _load = nullptr;
    return *this;
}

std::shared_ptr<AudioClip> AudioClip::OnDemand(std::string name, double seconds, std::function<void()> load) {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    // The length comes from the given seconds, so Frames can answer before anything is loaded.
    clip->_frames = seconds > 0 ? int64_t(seconds * SampleRate) : 0;
    clip->_onDemand = true;
    clip->_load = std::move(load);
    clip->_ready.store(false, std::memory_order_release);
    return clip;
}

void AudioClip::Request() const {
    // _requested lets the loader run once per load; Release clears it, so a later request loads
    // again.
    if (!_onDemand || _requested || Ready()) return;
    _requested = true;
    if (_load) _load();
}

bool AudioClip::Release() const {
    // Samples that were filled without the promise of another load are kept, since they could not
    // be brought back.
    if (!_onDemand || !Ready() || !_reloadable) return false;
    // The flag falls before the memory goes, so a later Pcm call returns an empty span. Spans
    // taken earlier point into what is freed here and must no longer be in use.
    _ready.store(false, std::memory_order_release);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<int16_t>().swap(_samples);
    Unmap();
    _requested = false;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_frames = seconds > 0 ? int64_t(seconds * SampleRate) : 0;
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    static const std::vector<int16_t> none;
    // A mapped clip has an empty vector here; Pcm gives the samples in either form.
    return Ready() ? _samples : none;
}

std::span<const int16_t> AudioClip::Pcm() const {
    if (!Ready()) return {};
    if (_mapped) return {_mapped, _mappedCount};
    return _samples;
}

int64_t AudioClip::Frames() const {
    const std::span<const int16_t> pcm = Pcm();
    // Loaded samples decide the length; the stated one serves clips that are silent or not loaded
    // yet.
    return !pcm.empty() ? int64_t(pcm.size()) / Channels : _frames;
}

void AudioClip::Fill(std::vector<int16_t> samples, bool again) const {
    if (Ready()) return;
    if (samples.size() % Channels != 0) samples.pop_back();
    _samples = std::move(samples);
    _reloadable = again;
    // Stored last and with release order, so that a thread which sees the flag through an acquire
    // load also sees the samples.
    _ready.store(true, std::memory_order_release);
}

bool AudioClip::FillFromFile(const std::string& path, uint64_t offset, int64_t frames) const {
    // An odd offset would leave the 16-bit samples misaligned.
    if (Ready() || frames <= 0 || offset % sizeof(int16_t) != 0) return false;
    std::shared_ptr<const MappedFile> file = MappedFile::Open(path);
    const uint64_t bytes = uint64_t(frames) * Channels * sizeof(int16_t);
    // The samples must reach exactly to the end of the file: offset 44 and 1000 frames of two
    // channels need 44 + 4000 = 4044 bytes.
    if (!file || file->size() != offset + bytes) return false;
    _mapped = reinterpret_cast<const int16_t*>(file->data() + offset);
    _mappedCount = size_t(frames) * Channels;
    _file = std::move(file);
    _streamedSecond = -1;
    std::vector<int16_t>().swap(_samples);
    _reloadable = true;
    _ready.store(true, std::memory_order_release);
    return true;
}

void AudioClip::Stream(int64_t position) const {
    if (!Streamed()) return;
    const int64_t frames = int64_t(_mappedCount / Channels);
    const int64_t second = std::clamp<int64_t>(position, 0, frames) / SampleRate;
    // The paging advice is renewed once per second of audio, however often this is called.
    if (second == _streamedSecond) return;
    _streamedSecond = second;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    auto at = [&](int64_t frame) {
        frame = std::clamp<int64_t>(frame, 0, frames);
        return reinterpret_cast<uintptr_t>(_mapped) + uintptr_t(frame) * Channels * sizeof(int16_t);
    };
    // Only whole pages of the clip's own samples go (a file may hold other clips).
    auto down = [&](uintptr_t a) { return a / page * page; };
    auto up = [&](uintptr_t a) { return (a + page - 1) / page * page; };
    // Rounded inwards, so a page shared with neighbouring data is left alone. A clip that covers
    // no whole page ends here.
    const uintptr_t base = up(at(0)), end = down(at(frames));
    if (end <= base) return;
    // Kept: from a second before the position to three after it, and the first
    // two seconds when those reach the end (a loop wraps to them).
    struct Span {
        uintptr_t from, to;
    };
    auto inside = [&](uintptr_t a) { return std::clamp(a, base, end); };
    // In second 10 of a 60 second clip, seconds 9 to 13 are kept. From second 57 on, 57 + 3
    // reaches the end and seconds 0 to 2 are kept as well.
    Span keep[2] = {{base, base},
                    {inside(down(at((second - 1) * SampleRate))), inside(up(at((second + 3) * SampleRate)))}};
    if ((second + 3) * SampleRate >= frames) keep[0] = {base, inside(up(at(2 * SampleRate)))};
    uintptr_t next = base;
    for (const Span& k : keep) {
        // Drops the gap between the kept spans. next is the end of what is already handled, so
        // overlapping spans in a short clip leave no gap to drop. Dropped pages are read from the
        // file again when touched.
        if (k.from > next) madvise(reinterpret_cast<void*>(next), k.from - next, MADV_DONTNEED);
        next = std::max(next, k.to);
        // Read from the file ahead of the audio thread.
        if (k.to > k.from) madvise(reinterpret_cast<void*>(k.from), k.to - k.from, MADV_WILLNEED);
    }
    if (end > next) madvise(reinterpret_cast<void*>(next), end - next, MADV_DONTNEED);
}

}  // namespace meadow
