#pragma once
// FreezeJump: the "get ready" pause after a revive (and after the bonus-fruit
// offer): a 3 s ring countdown with input blocked; input comes back 3 s after
// it closes, through the dialog slot's rule. Opening it while it is open, or
// while the victory or failure dialog shows, does nothing.
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class FreezeJump : public Singleton<FreezeJump>, public IDialog {
public:
    JumpDialogView uiManager;
    float maxTime = 3, currentTime = 0;
    bool beginCal = false;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    void AutoClose();
    void UpdateTimeProcess(float maxTime);
    void Close();
    void RefreshLanguage();
    void Update() override;
    bool IsEnable() const { return uiManager.IsShown(); }
};

}  // namespace meadow
