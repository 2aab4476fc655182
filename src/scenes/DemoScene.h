#pragma once
// DemoScene: the engine layer at a glance ("--scene Demo"): boxes falling on a
// floor with a puff of dust on each landing, a sphere to drag with the mouse,
// a panel with a line in each of the game's languages and one in Arabic, and
// a button that plays a sound.
namespace meadow {

class Scene;

struct DemoScene {
    static void Build(Scene& scene);
};

}  // namespace meadow
