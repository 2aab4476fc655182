#pragma once
// WheelLuckyManager: the lucky wheel, a dialog of the merge world. The player
// holds up to 3 spins and one comes back every 600 s (counted on the UTC
// clock from the saved refill moment, so it runs across restarts). A spin is
// paid with a rewarded video; the sector is drawn at once, and the drawn
// sector is saved with the spin, so leaving the scene or a killed game never
// loses it: an unclaimed reward is granted at the next opening or scene start.
// The view turns the wheel onto the drawn sector; a tap on the shown reward
// grants it.
#include <string>

#include "core/IDialog.h"
#include "core/RewardEnums.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class UIWheelLucky;
class WheelLuckyData;

class WheelLuckyManager : public Singleton<WheelLuckyManager>, public IDialog {
public:
    // The sector saved with a spin until its reward is granted; -1: none.
    static inline const std::string Key_PendingSector = "PlayerWheelPendingSector";
    static constexpr float RewardSeconds = 1.55f;  // reward animation until a tap grants it

    void OnSingletonAwake() override;
    void Start() override;
    void OnSingletonDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Open / close (closing does nothing while a spin is under way).
    void EnableWheelLuckyManager();
    void DisableWheelLuckyManager();
    void EnableHud() override { EnableWheelLuckyManager(); }
    void DisableHud() override { DisableWheelLuckyManager(); }
    Component* DialogComponent() override { return this; }

    // The spin button: a video, then DoSpin. Nothing while busy or without spins.
    void DoSpinLuckyWheel();
    // Draws and saves the sector, uses a spin and starts the turn.
    void DoSpin();
    // The view: the wheel stopped on the sector / the reward animation is over.
    void OnRotationCompleted();
    void OnRewardShown() { IsReadyToGetReward = true; }
    // The tap on the shown reward.
    void TapToGetReward();
    // Spins and countdown from the saved refill moment.
    void RefreshTime();

    const WheelLuckyData& Data() const;
    int Spins() const { return _spins; }
    int PendingSector() const;
    int _SectorIndex = -1;  // the drawn sector of the spin under way

    UIWheelLucky* _UiWheelLucky = nullptr;
    const WheelLuckyData* _WheelLuckyData = nullptr;  // null: the game's table
    int _MaxRoundRotation = 5;
    float _SpinSeconds = 4.5f;
    bool IsReadyToGetReward = false;
    bool IsBusy = false;
    bool IsUpdate = false;
    bool IsEnable = false;
    bool _IsReadyUpdate = false;
    RewardEnums::RewardId _RewardId = RewardEnums::RewardId::Diamonds;
    int _TimeForWaiting = 0;

private:
    Routine SecondsLoop();
    Routine GrantPendingWhenReady();
    // Pays one sector's reward (skipping what needs an absent manager).
    void Grant(int sector);
    void GrantPending();
    void ShowTime();
    int _spins = 3;
};

}  // namespace meadow
