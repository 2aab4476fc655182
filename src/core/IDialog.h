#pragma once
// IDialog: a modal panel. Only one is open at a time: opening one through
// ApplicationManager::SetDialog closes the open one with its DisableHud.
namespace meadow {

class Component;

class IDialog {
public:
    virtual ~IDialog() = default;
    virtual void DisableHud() = 0;
    virtual void EnableHud() = 0;
    // The component that is the dialog (for lifetime checks).
    virtual Component* DialogComponent() = 0;
};

}  // namespace meadow
