#pragma once
// RetentionViews: what brings a player back to the merge world, added to
// "Scene-Dev" after the HUD: the lucky wheel, the bonus object and its panel
// (their managers, views and the 3D bonus balloon), the free egg, the gifts
// on the meadow, the missions, the first-run tutorial, the rating prompt with
// the share button and the store's rating dialog, wired to the HUD.
namespace meadow {

class RetentionViews {
public:
    // Builds the panels' canvas, the views and their managers in the scene being made.
    static void Build();
};

}  // namespace meadow
