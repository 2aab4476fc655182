#pragma once
// BeginStartManager: the start panel of the jump challenge. It covers the
// course when the scene opens (the stage, how to jump, the prize) and holds
// the jumper's input until the player taps its start button; input comes back
// one second after it closes (and the dialog slot's own 3 s rule applies too).
// It answers JumpHooks::startOverlayOpen while it lives.
#include "core/IDialog.h"
#include "jump/JumpDialogView.h"
#include "platform/engine/Singleton.h"

namespace meadow {

class BeginStartManager : public Singleton<BeginStartManager>, public IDialog {
public:
    JumpDialogView _UiStartManager;
    // Set while the panel holds input; cleared 1 s after it closes.
    bool isOpen = true;

    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    // Opens the panel as the scene starts.
    void Start() override;

    // Shows the panel and takes the dialog slot.
    void EnableHud() override;
    // The start button: hides the panel, frees the slot, and lets input back in a second later.
    void DisableHud() override;
    Component* DialogComponent() override { return this; }
    bool IsEnable() const { return _UiStartManager.IsShown(); }
    void RefreshLanguage();

private:
    bool _shown = false;
};

}  // namespace meadow
