#pragma once
// ChatView: the story chat's overlay, built once under a canvas and hidden:
// a dimmed screen that takes every touch, a card at the bottom with the line
// of text, the speaker's portrait over the card's corner with a name tag
// (left for one side of the talk, mirrored to the right for the other), and
// the continue control under the card. Build() hands the widgets to the
// ChatManager and lays out its mirrored positions.
namespace meadow {

class ChatManager;
class GameObject;

struct ChatView {
    static void Build(GameObject* canvas, ChatManager& chat);
};

}  // namespace meadow
