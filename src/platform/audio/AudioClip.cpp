#include "platform/audio/AudioClip.h"

#include "platform/engine/Log.h"

namespace meadow {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _samples(std::move(samples)) {
    if (_samples.size() % Channels != 0) {
        Log::Warning("[Audio] Clip '" + _name + "' has an odd sample count; the last sample is dropped.");
        _samples.pop_back();
    }
}

}  // namespace meadow
