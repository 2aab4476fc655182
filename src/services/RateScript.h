#pragma once
// RateScript: the offer of 50 diamonds for rating the game, a panel of the
// merge world. It comes up by itself at its moments - the first time the
// player's highest animal reaches level 5, 10, 15, ... - once no other panel
// is open, never again after the reward was paid or the player said never.
// Its button asks the store's rating dialog; the diamonds are paid once,
// when the player rates.
#include <functional>

#include "core/IDialog.h"
#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class Text;

class RateScript : public Singleton<RateScript>, public IDialog {
public:
    static constexpr int MomentEvery = 5;  // highest animal levels 5, 10, 15, ...
    static inline const char* Key_RewardPaid = "RateRewardPaid";
    static inline const char* Key_LastMoment = "RatePromptLevel";

    // Opens the panel at a moment (polled; the moment waits for a free screen).
    void Update() override;

    void EnableHud() override;
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    // Shows the panel only.
    void OpenRateView();
    // The rate button: nothing while the store refuses a request; else its dialog.
    void ClickOpenRateView();
    // The player rated: the diamonds, once.
    void RateCallBack();
    void RefreshLanguage();
    static bool IsRewardPaid();

    GameObject* _TransformRatepHud = nullptr;
    Text* title = nullptr;
    Text* description = nullptr;
    Text* rateLabel = nullptr;
    Text* laterLabel = nullptr;
    Text* shareLabel = nullptr;
    bool IsEnable = false;
    int rewardDiamond = 50;
    // Where the diamonds fly to (the HUD's counter); the effect start point when unset.
    std::function<Vector3()> diamondTarget;
};

// The share button: copies the share text to the clipboard and says so.
class ShareFaceBookScript : public Component {
public:
    void OnClickGUI();
    int shareReward = 15;  // carried, not paid: sharing cannot be checked
};

}  // namespace meadow
