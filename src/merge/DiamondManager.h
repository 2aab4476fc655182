#pragma once
// DiamondManager: the diamond shop dialog and its free entry. The free entry
// pays its diamonds for a rewarded video once every 120 seconds (real time,
// by the UTC clock); the panel counts the wait down while it is open. A
// clock set back never shortens the wait nor makes it longer than 120 s.
#include "core/IDialog.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class DiamondManager : public Singleton<DiamondManager>, public IDialog {
public:
    static constexpr int WaitSeconds = 120;

    void Start() override;
    void OnSingletonDestroy() override;
    void OnApplicationPause(bool paused) override;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }

    // Seconds until the free entry opens again (0 = open).
    int RemainingSeconds() const;
    void RefreshTime();
    bool IsFreeEntryReady() const { return RemainingSeconds() == 0; }
    // The free entry's button (DiamondItemView.DoBuy of the ad-funded entry).
    void BuyFreeDiamonds();

    int _FreeDiamondsValue = 5;  // content: the free entry's diamonds
    int _TimeForWaiting = 0;
    bool IsUpdate = false;
    bool _IsReadyUpdate = false;
    bool IsEnable = false;

private:
    Routine SecondsLoop();
    void OnFreeDiamonds();
};

}  // namespace meadow
