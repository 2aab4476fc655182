#pragma once
// RelifeManager: the revive offer after a fall, once per visit: a 3 s ring
// countdown and a video button. The video revives the player on its current
// block (then the wait dialog); declining it, or letting the countdown run
// out, ends the run with the failure dialog. With no video ready the player
// gets the toast and the countdown goes on.
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class RelifeManager : public Singleton<RelifeManager>, public IDialog {
public:
    JumpDialogView uiManager;
    bool isEnable = false;
    float maxTime = 3, currentTime = 0;
    bool beginCal = false;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    // The watch-video control.
    void RelifeAction();
    void UpdateTimeProcess(float maxTime);
    void StopProcess() { beginCal = false; }
    void Close();
    void RefreshLanguage();
    void Update() override;
    // How many times the offer opened this visit (tests).
    int opened = 0;

private:
    void SkillTimeCalculator();
};

}  // namespace meadow
