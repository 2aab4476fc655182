#pragma once
// AutoPlayPanels: how the built-in player (AutoPlayer) uses the lucky wheel
// and the bonus: it opens the wheel every few minutes while it holds a spin,
// spins for a video and takes the reward, and taps the bonus object when it
// shows, watching the video unless the reward cannot be placed. Both wait
// for the first minute of play to be over.
#include <functional>
#include <vector>

namespace meadow {

struct AutoPlayPanels {
    static std::vector<std::function<bool(double now)>> Steps();
};

}  // namespace meadow
