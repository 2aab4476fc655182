#pragma once
// Helpers of the audio tests: test tones, the disk audio driver's output file
// and simple measurements on 16-bit stereo PCM.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

namespace meadow::audiotest {

// A pure sine clip of `amplitude` (0..1 of full scale), the same on both channels.
inline AudioClipPtr SineClip(const std::string& name, double hz, double seconds, double amplitude = 0.5) {
    const int64_t frames = int64_t(seconds * AudioClip::SampleRate);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * hz * double(i) / AudioClip::SampleRate;
        const auto v = int16_t(std::lround(amplitude * 32767.0 * std::sin(phase)));
        pcm[size_t(i) * 2] = pcm[size_t(i) * 2 + 1] = v;
    }
    return std::make_shared<AudioClip>(name, std::move(pcm));
}

// The left channel of interleaved stereo samples.
inline std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[i * 2];
    return left;
}

// Index range [first, last] of samples louder than `threshold`; {-1, -1} when none.
inline std::pair<int64_t, int64_t> LoudRange(const std::vector<int16_t>& mono, int threshold) {
    int64_t first = -1, last = -1;
    for (size_t i = 0; i < mono.size(); ++i)
        if (std::abs(int(mono[i])) > threshold) {
            if (first < 0) first = int64_t(i);
            last = int64_t(i);
        }
    return {first, last};
}

// Sign changes between `from` and `to` (inclusive indices).
inline int ZeroCrossings(const std::vector<int16_t>& mono, int64_t from, int64_t to) {
    int n = 0;
    for (int64_t i = from + 1; i <= to; ++i)
        if ((mono[size_t(i - 1)] < 0) != (mono[size_t(i)] < 0)) ++n;
    return n;
}

inline int PeakOf(const std::vector<int16_t>& mono, int64_t from, int64_t to) {
    int peak = 0;
    for (int64_t i = std::max<int64_t>(0, from); i <= to && i < int64_t(mono.size()); ++i)
        peak = std::max(peak, std::abs(int(mono[size_t(i)])));
    return peak;
}

// Waits (real time) until `done` holds or `seconds` pass; true when it held.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}


// Opens the audio system on SDL's disk driver, writing the mix to a temporary file;
// Finish() closes the device and returns the left channel of what was written.
class DiskOutput {
public:
    DiskOutput() {
        _path = std::filesystem::temp_directory_path() /
                ("meadow_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".raw");
        AudioSystem::Close();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", _path.c_str(), 1);
        opened = AudioSystem::Open();
    }
    ~DiskOutput() {
        AudioSystem::Close();
        std::error_code ec;
        std::filesystem::remove(_path, ec);
    }

    // Bytes the device wrote so far (16-bit stereo frames).
    uintmax_t Written() const {
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(_path, ec);
        return ec ? 0 : size;
    }
    // Waits until the device wrote `seconds` more of sound than it had now; false
    // when it did not within a generous real-time limit.
    bool WaitForMore(double seconds) const {
        const uintmax_t target = Written() + uintmax_t(seconds * AudioClip::SampleRate) * 4;
        return WaitFor([&] { return Written() >= target; }, 5.0 + seconds * 4);
    }

    std::vector<int16_t> Finish() {
        AudioSystem::Close();
        std::ifstream in(_path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> stereo(bytes.size() / 2);
        std::memcpy(stereo.data(), bytes.data(), stereo.size() * 2);
        return Left(stereo);
    }

    bool opened = false;

private:
    static inline int counter = 0;
    std::filesystem::path _path;
};

// Opens the audio system on a driver by name ("dummy", or a bogus one for no device).
inline bool OpenDriver(const char* driver) {
    AudioSystem::Close();
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    return AudioSystem::Open();
}

}  // namespace meadow::audiotest
