#pragma once
// ServicesBootstrap: makes the long-lived service objects of the start scene
// in the order they rely on each other: tracking first (the ad facade records
// through it), then attribution, the ad facade (with the house video's panel)
// the secondary ad network's bridge and the cross-promotion. All survive scene loads; calling it
// again when they exist does nothing.
namespace meadow {

class GameObject;

class ServicesBootstrap {
public:
    // The object holding the services (the existing one on a second call).
    static GameObject* Create();
};

}  // namespace meadow
