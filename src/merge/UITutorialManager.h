#pragma once
// UITutorialManager: what the tutorial shows, over every other layer: the
// pointing hand (pressing on a widget, or gliding from one animal to another)
// that follows its targets each frame wherever the layout or the animals put
// them, a caption by the hand, the message board with its card, and the skip
// button. Targets are world positions: UI widgets of the camera-space canvases
// and animals alike are mapped through the main camera into this canvas.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace meadow {

class Canvas;
class CanvasGroup;
class Text;

class UITutorialManager : public Component {
public:
    void LateUpdate() override;

    void PointPress(std::function<Vector3()> target, const std::string& caption);
    void PointMoving(std::function<Vector3()> from, std::function<Vector3()> to, const std::string& caption);
    void HideHand();
    bool IsHandShown() const;
    // Where the hand's fingertip is, in canvas pixels from the top left (tests, the autoplayer).
    Vector2 HandCanvasPoint() const { return _tip; }

    // The message board: shown with its mask fading in; the illustration; the card with one text.
    void ShowBoard();
    void FadeBoardOut();
    void HideBoard();
    bool IsBoardShown() const;
    void ShowIllustration();
    bool IsIllustrationShown() const;
    void ShowCard(const std::string& text);
    void HideCard();
    void RefreshLanguage();

    Canvas* canvas = nullptr;
    GameObject* _TransformBoardMessage = nullptr;
    CanvasGroup* _PanelMaskMessage = nullptr;
    Transform* _TransformCars = nullptr;            // the illustration
    Transform* _TransformMessagePanel = nullptr;    // the card
    Text* _TextMessageDisplay = nullptr;
    Text* tapHint = nullptr;
    Transform* _TransformHand = nullptr;
    Transform* handFinger = nullptr;                // pressed down in the press animation
    Transform* ripple = nullptr;
    GameObject* captionBox = nullptr;
    Text* caption = nullptr;
    GameObject* skipButton = nullptr;
    Text* skipLabel = nullptr;

private:
    Vector2 ToAnchored(Vector3 world, bool* visible) const;
    std::function<Vector3()> _from, _to;
    bool _moving = false;
    float _clock = 0;
    Vector2 _tip;
};

}  // namespace meadow
