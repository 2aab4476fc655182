#pragma once
// OfflineManager: the earnings of the time away, offered once per cold start.
// The plain profit rate is paid for the time since the game was last online,
// capped and scaled by the offline table; a video doubles it once. The amount
// is credited when the panel closes (however it closes), and the flying coins
// only show it.
#include "core/IDialog.h"
#include "core/OfflineData.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class OfflineManager : public Singleton<OfflineManager>, public IDialog {
public:
    // Works out the revenue for a profit rate (value × 1000^unit per second) and
    // opens the panel, or moves the online time to now when nothing is due.
    void EnableOfflineProfit(double profitPerSec, int profitUnit);
    // The double-reward button (once per offer).
    void WatchAdsForRevenue();
    void OnWatchAdsCompleted();
    void EnableOfflineManager();
    // Closes and pays.
    void DisableOfflineManager();

    // IDialog.
    void EnableHud() override { EnableOfflineManager(); }
    void DisableHud() override { DisableOfflineManager(); }
    Component* DialogComponent() override { return this; }

    bool IsOpen() const { return _isOpen; }
    bool CanDoubleReward() const { return _isOpen && _watchAdsUsable; }

    const OfflineData* _OfflineData = nullptr;  // the scene's table; the game's when null
    double _RevenueOffline = 0;
    int _RevenueUnit = 0;
    bool IsWatchAdsCompleted = false;

private:
    const OfflineData& Table() const;
    void UpdateValueEarned();

    bool _isOpen = false;
    bool _watchAdsUsable = false;
};

}  // namespace meadow
