#pragma once
// FailedManager: the end of a run by falling. In the endless variant the run
// pays coins for its score (by the earning power of the player's best
// animal), in "EndlessCoins"/"EndlessCoinUnits" as soon as the dialog opens,
// on top of coins still unpaid from before; the triple control triples them
// after a video. Either control leaves for the meadow.
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class FailedManager : public Singleton<FailedManager>, public IDialog {
public:
    JumpDialogView uiManager;
    // The reward multiplier of the plain return control.
    float scale = 1;

    void OnSingletonAwake() override;
    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsEnable() const { return uiManager.IsShown(); }
    // Works out this run's coins (endless only) and stores them with what was pending.
    void CalReward();
    // The return control with a multiplier.
    void BackMain(float scale);
    // The triple control.
    void BackWithRewardx3();
    void BaceAdsCompleted();
    void FadeOutBack();
    void RefreshLanguage();

    // This run's coins before the pending ones are added (value × 1000^unit).
    double runCoins = 0;
    int runCoinUnit = 0;
    double pendingCoins = 0;
    int pendingUnit = 0;
    bool leaving = false;
    int opened = 0;
};

}  // namespace meadow
