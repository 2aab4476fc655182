#pragma once
// JumpDialogView: the look shared by the dialogs of the jump scene (revive,
// victory, failure, wait): a dimmed screen with a rounded card, a title, up
// to three lines, an optional ring countdown, an optional reward line with an
// icon, and up to two buttons. Built once under the HUD canvas, hidden.
// LeaveToMerge is the way back: the fade, then the loading screen to the meadow.
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

class Button;
class Component;
class GameObject;
class Image;
class Text;

struct JumpDialogView {
    Ref<GameObject> panel;
    Ref<Text> title, line1, line2, line3, countdown, reward, wait;
    Ref<Image> ring, rewardIcon;
    Ref<Button> primary, secondary;
    Ref<Text> primaryLabel, secondaryLabel, secondarySub;

    struct Options {
        std::string name = "Dialog";
        Color accent = Color::Bytes(98, 193, 114);
        bool ring = false;
        bool rewardLine = false;
        bool primary = true;
        bool secondary = false;
        float cardHeight = 640;
    };
    static JumpDialogView Build(GameObject* canvas, const Options& options);

    void Show(bool show) const;
    bool IsShown() const;
    // The ring filled to left / total and the whole seconds left, rounded up.
    void ShowCountdown(float left, float total) const;
    // Runs the countdown on by this frame's time and shows it; true once it has run out.
    bool TickCountdown(float& left, float total) const;
};

struct JumpExit {
    // Fades out, runs `beforeLoad`, then loads the meadow through the loading screen.
    static void LeaveToMerge(Component* self, std::function<void()> beforeLoad);
};

}  // namespace meadow
