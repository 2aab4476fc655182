#pragma once
// BasePlaneComponent: the payout cycle of item models that bob instead of
// walking. The cycle timer moves the model up by 0.5 and back (each way one
// payout step, InBounce); the floating amount starts beside the model.
#include "merge/BaseAnimalComponent.h"

namespace meadow {

class BasePlaneComponent : public BaseAnimalComponent {
public:
    NodeComponent* Init(const ItemNodeData* item_node_data) override;
    // Kills every tween of the model (the bob is the timer).
    void StopNodeAnimation() override;

    // The model that bobs; its own transform when not set.
    Transform* model = nullptr;

protected:
    TweenHandle MakeCycleTimer(float stepSeconds) override;
    Vector3 FloatingTextPosition() override;
};

}  // namespace meadow
