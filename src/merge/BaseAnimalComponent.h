#pragma once
// BaseAnimalComponent: an animal's payout cycle. A looping value timer of
// PerCircleTime seconds per step pays ProfitPerSec × PerCircleTime (with the
// earning bonuses) on every second step; its playback rate is 1, or 4.5
// during a speed-up, and is eased in over 0.25 s whenever it changes.
#include "core/EventHub.h"
#include "merge/NodeComponent.h"
#include "platform/tween/Tween.h"

namespace meadow {

class BaseAnimalComponent : public NodeComponent {
public:
    static constexpr float NormalSpeed = 1.0f;
    static constexpr float SpeedUpSpeed = 4.5f;

    // Reads whether a speed-up is running and applies it.
    void Awake() override;

    // Registers the record's rate with the EarningManager and follows the speed-up event.
    NodeComponent* Init(const ItemNodeData* item_node_data) override;
    NodeComponent* SetBusy(bool isBusy) override {
        IsMinerGold = isBusy;
        return this;
    }
    bool IsBusy() const override { return IsMinerGold; }
    // Start / kill the payout cycle.
    void StartNodeAnimation() override;
    void StopNodeAnimation() override;
    // Stores the record and starts the cycle.
    void RegisterEarning(const ItemNodeData* item_node_data);
    // Rate 4.5 when on, 1 when off, eased over 0.25 s.
    void OnSpeedUp(bool on);

    bool IsMinerGold = false;
    float curTime = 0;
    float _Speed = NormalSpeed;
    bool _IsSpeedUp = false;
    bool _needCal = true;
    TweenHandle mTween;

protected:
    // The looping timer of one payout step (the animal's: a value tween).
    virtual TweenHandle MakeCycleTimer(float stepSeconds);
    // Where the floating amount of a payout starts.
    virtual Vector3 FloatingTextPosition();
    void OnStep();

private:
    EventSubscription _speedUpSub;
};

}  // namespace meadow
