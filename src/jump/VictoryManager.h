#pragma once
// VictoryManager: the stage-won dialog, 2 s after the landing on the end
// block. The diamonds are in "JumpRewardx3" from the landing on (2, added to
// whatever was still unpaid); the triple control replaces them by 6 after a
// video. Either control leaves for the meadow.
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class VictoryManager : public Singleton<VictoryManager>, public IDialog {
public:
    JumpDialogView uiManager;

    void OnSingletonAwake() override;
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsEnable() const { return uiManager.IsShown(); }
    // Writes the stage's diamonds (2, or 6 after the video) on top of what was pending.
    void StoreWinnings(int diamonds = 2);
    // The return control.
    void VictoryReward();
    // The triple control.
    void VictoryRewardx3();
    void VictoryRewardx3Complete();
    void Close();
    void RefreshLanguage();

    static constexpr const char* Key_JumpReward = "JumpRewardx3";
    int pendingAtStart = 0;
    bool leaving = false;
};

}  // namespace meadow
