#pragma once
// FlipScene: the builder of "FlipJump", the bottle flip: the rooms of the
// level being played (WorldControl over the room catalogue and the level
// list), the bottle (the model of the player's highest animal, thrown by
// taps), the camera that follows it, the HUD with the level, the progress
// and the gems, and the menu, revive, complete and fail screens.
namespace meadow {

class Scene;

void BuildFlipScene(Scene& scene);

}  // namespace meadow
