#pragma once
// MergeScene: the builder of "Scene-Dev", the merge world: a sunny meadow
// seen from above at an angle, 15 grass patches the animals live on, the
// trash bin, trees, flowers, fences and rocks around the field, the merge
// logic (MergeWorld), the 30 animal templates, the effect pools and the HUD
// with its panels, all placed as data/merge/layout.json says; the camera
// fits the field to the screen. Entered directly (no start scene before it), it first adds
// the long-lived managers the start scene would have made.
namespace meadow {

class Scene;

void BuildMergeScene(Scene& scene);

}  // namespace meadow
