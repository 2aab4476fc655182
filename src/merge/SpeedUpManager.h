#pragma once
// SpeedUpManager: the timed speed-up that makes every payout cycle run 4.5
// times faster. Its seconds of game time are saved and survive restarts
// (at most 1800); they run down only while the merge world runs. Bought with
// a video or 3 diamonds, 300 seconds a time; the panel is a dialog.
#include <functional>
#include <string>
#include <vector>

#include "core/IDialog.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class SpeedUpManager : public Singleton<SpeedUpManager>, public IDialog {
public:
    static constexpr int MaxSeconds = 1800;

    // A saved speed-up resumes at once; the seconds loop starts.
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    bool IsEnableSpeedUp() const { return IsReadyToUse; }
    // Adds seconds (clamped to 0..1800) and turns the speed-up on.
    void AddSpeedUP(int quantity);
    void FreeSpeedUp();
    // 3 diamonds for 300 seconds; nothing without them.
    void BuySpeedUpDiamonds();
    void OnBuySpeedUpCompleted();

    // The panel (a dialog).
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    // HUD listeners: the time display shown / hidden, and the time text "mm:ss".
    void RegisterSpeedUpHub(Component* owner, std::function<void(bool)> fn);
    void UnRegisterSpeedUpHub(Component* owner);
    void RegisterSpeedUpTime(Component* owner, std::function<void(const std::string&)> fn);
    void UnRegisterSpeedUpTime(Component* owner);

    // Redraws the time left (panel and listeners).
    void UpdateTimeProcess();

    bool IsReadyToUse = false;
    bool IsUpdate = false;
    bool IsDisplaySpeedUp = false;
    int _CurrentTime = 0;

private:
    Routine SecondsLoop();
    void SetTimeProcess(bool shown);

    template <class F>
    struct Listener {
        Ref<Component> owner;
        F fn;
    };
    std::vector<Listener<std::function<void(bool)>>> _hubListeners;
    std::vector<Listener<std::function<void(const std::string&)>>> _timeListeners;
    bool _isOpen = false;
};

}  // namespace meadow
