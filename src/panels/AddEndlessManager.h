#pragma once
// AddEndlessManager: the extra endless-run offer, a dialog of the merge world
// that opens when the endless door is tapped with the day's runs used up. It
// sells one more run for a rewarded video or for 10 diamonds; the bought run
// is spent at once by going through the endless door again. Declining the
// video or closing the offer buys nothing.
#include <string>

#include "core/IDialog.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class AddEndlessUIManager;

class AddEndlessManager : public Singleton<AddEndlessManager>, public IDialog {
public:
    static constexpr int DiamondPrice = 10;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsOpen() const { return _isOpen; }

    // The video control: the run is added when the video completes.
    void AddTimeForAds();
    void AddTimeAdsCompleted();
    // The diamond control: the alert when fewer than 10 diamonds are left.
    void AddTimeForDiamond();
    // The close control: no run, the field's touch back on.
    void Close();

    Ref<AddEndlessUIManager> uIManager;

private:
    // One more run, then straight through the endless door.
    void GrantRun();
    bool _isOpen = false;
};

}  // namespace meadow
