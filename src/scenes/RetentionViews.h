#pragma once
// RetentionViews: what brings a player back to the merge world, added to
// "Scene-Dev" after the HUD: the lucky wheel, the bonus object and its panel
// (their managers, views and the 3D bonus balloon), wired to the HUD.
namespace meadow {

class RetentionViews {
public:
    // Builds the panels' canvas, the views and their managers in the scene being made.
    static void Build();
};

}  // namespace meadow
