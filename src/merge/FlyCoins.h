#pragma once
// FlyCoins: a coin flight to configure per use (a canvas' coin counter, a
// panel's reward): a burst at the start (a boom, a spark that travels to the
// end in 0.5 s, a gold flash growing there over 0.5 s), then `count` coins
// scattered around the start that pop in one after another and fly to the
// end. Each arrival shakes (onShake) and plays the coin sound; the first one
// starts the rolling number (onRollNumber); the last runs the completion.
// Effects whose pool is missing are skipped; with no coin to fly the
// completion runs at once.
#include <functional>

#include "core/PoolEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class FlyCoins : public Component {
public:
    int poolId = int(PoolEnums::PoolId::FxItem_Coins);
    int count = 10;
    Vector2 scatterX{2, -2};  // random offset of each coin from the start, world units
    Vector2 scatterY{2, -2};
    float flightSeconds = 0.5f;
    float staggerDivisor = 3;  // coin i pops in after i × 0.2 / staggerDivisor s

    std::function<void()> onShake;
    std::function<void()> onRollNumber;

    void Fly(Vector3 start, Vector3 end, std::function<void()> onCompleted);

private:
    void Burst(Vector3 start, Vector3 end);
};

}  // namespace meadow
