#pragma once
// Payouts of the meadow that fly to the HUD.
namespace meadow {

class Component;

// Credits and saves `quantity` diamonds at once, then flies them from the
// pay-in point to the HUD's diamond counter, which `from` refreshes when they
// land (at once when there are no effects to fly).
void PayDiamonds(Component* from, int quantity);

}  // namespace meadow
