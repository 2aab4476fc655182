#pragma once
// UIPanelFx: how the merge world's panels open and close: the panel root
// shows, its card (the child named "Card") pops in; closing hides the root.
namespace meadow {

class GameObject;

struct UIPanelFx {
    static void Open(GameObject* panel);
    static void Close(GameObject* panel);
};

}  // namespace meadow
