#pragma once
// JumpScene: the builder of the "JumpJump" scene: sky and light, the endless
// terrain under the course, the camera, the ground catcher, the course's
// managers with the block catalogue from data/jump, the characters (the merge
// world's animal models), the HUD (ranking, stage progress, hint) and the
// revive, victory, failure and wait dialogs.
#include <optional>

namespace meadow {

class Scene;

struct JumpScene {
    // The variant asked for on the command line (0 endless, 1 stages); written to
    // "JumpMode" when the scene is built.
    static inline std::optional<int> requestedMode;
    static void Build(Scene& scene);
};

}  // namespace meadow
