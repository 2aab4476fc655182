#pragma once
// TouchBox: the HUD's touch box that gives a free animal every 8 seconds of
// game time, sooner when tapped (each tap takes one second off). Its view
// shows Progress() and binds its button to GetReward().
#include "platform/engine/Singleton.h"

namespace meadow {

class TouchBox : public Singleton<TouchBox> {
public:
    static constexpr float DefaultSeconds = 8.0f;

    void Start() override;
    // The countdown falls by the frame time (not below 0).
    void Update() override;
    // A tap: a second off the countdown, or, once it is empty, a random animal
    // (the field-full message when there is no room; the countdown stays empty).
    void GetReward();
    // 0 right after a reward, 1 when the next one is ready.
    float Progress() const;
    bool IsRewardReady() const { return _CurrentProcessTimeGetReward <= 0; }

    float _CurrentProcessTimeGetReward = DefaultSeconds;
    float _MaxTimeGetReward = DefaultSeconds;
    bool _IsReady = false;
};

}  // namespace meadow
