#pragma once
// Animator: plays animation states by name. States are the clips of
// Animation (the object's own and the shared library), so a state such as
// "donghua_2" is a clip registered under that name. Unlike Animation::Play,
// Animator::Play restarts a state that is already playing. Disabling the
// component stops it (and puts the rest pose back).
#include <string>

#include "platform/render/Animation.h"

namespace meadow {

class Animator : public Animation {
public:
    // Plays `state` from its start; false (and a logged line) for an unknown state.
    bool PlayState(const std::string& state) {
        Stop();
        return Play(state);
    }
    bool IsInState(const std::string& state) const { return IsPlaying(state); }
};

}  // namespace meadow
