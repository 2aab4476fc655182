#pragma once
// GameActionManager: experience and player level, the two timed coin
// boosts, and the flying coins and diamonds that carry rewards to the HUD.
// Rewards are credited by their callers when they are decided; a flight is
// decoration, and its completion only refreshes the HUD, so nothing is lost
// when a scene is left or the game is killed mid-flight.
#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

// The HUD's level header (set by the HUD while it lives).
class ILevelView {
public:
    virtual ~ILevelView() = default;
    virtual void SetLevelText(int level) = 0;
    // fill 0..1 tweened over 0.2 s (a running tween completes first); text "exp/need" or "MAX".
    virtual void SetExpBar(float fill, const std::string& text) = 0;
    // The coin counter's shake on a coin arrival.
    virtual void ShakeCoins() = 0;
};

class GameActionManager : public Singleton<GameActionManager> {
public:
    void SetExp(int exp);
    void LevelUp();
    void SetMultiRewardCoins(int seconds);
    void SetDoubleMultiRewardCoins();

    // Flights from startPosition to endPosition (world). Diamonds: at most 10
    // items; coins: `quantity` items. onCompleted runs once when the last item
    // arrives, or at once when no item can fly (none asked, no pool template).
    void InstanceFxDiamonds(Vector3 startPosition, Vector3 endPosition, int quantity, std::function<void()> onCompleted);
    void InstanceFxCoins(Vector3 startPosition, Vector3 endPosition, int quantity, std::function<void()> onCompleted);
    void InstanceFxFireWork(Vector3 position);

    ILevelView* levelView = nullptr;

private:
    void Fly(int poolId, Vector3 start, Vector3 end, int count, bool diamonds, std::function<void()> onCompleted);
};

}  // namespace meadow
