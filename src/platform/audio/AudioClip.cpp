#include "platform/audio/AudioClip.h"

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

AudioClip::AudioClip(const AudioClip& other) { *this = other; }

AudioClip& AudioClip::operator=(const AudioClip& other) {
    if (this == &other) return *this;
    _name = other._name;
    const bool ready = other.Ready();
    _samples = ready ? other._samples : std::vector<int16_t>{};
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
    clip->_frames = seconds > 0 ? int64_t(seconds * SampleRate) : 0;
    clip->_onDemand = true;
    clip->_load = std::move(load);
    clip->_ready.store(false, std::memory_order_release);
    return clip;
}

void AudioClip::Request() const {
    if (!_onDemand || _requested || Ready()) return;
    _requested = true;
    if (_load) _load();
}

bool AudioClip::Release() const {
    if (!_onDemand || !Ready() || !_reloadable) return false;
    _ready.store(false, std::memory_order_release);
    std::vector<int16_t>().swap(_samples);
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
    return Ready() ? _samples : none;
}

int64_t AudioClip::Frames() const { return Ready() && !_samples.empty() ? int64_t(_samples.size()) / Channels : _frames; }

void AudioClip::Fill(std::vector<int16_t> samples, bool again) const {
    if (Ready()) return;
    if (samples.size() % Channels != 0) samples.pop_back();
    _samples = std::move(samples);
    _reloadable = again;
    _ready.store(true, std::memory_order_release);
}

}  // namespace meadow
