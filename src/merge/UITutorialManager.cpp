/*
 * Draws the tutorial's pointing hand, its caption, the message board and the skip button.
 * PointPress and PointMoving store callbacks that yield world positions, and LateUpdate calls them
 * again each frame, so the hand follows targets that move. The board runs through separate calls:
 * ShowBoard, then the illustration and card, then FadeBoardOut and HideBoard. Hand and board share
 * the skip button, so each hides it only when the other is not shown.
 */
#include "merge/UITutorialManager.h"

#include <algorithm>
#include <cmath>

#include "core/ApplicationLanguage.h"
#include "merge/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

// Length of one glide; LateUpdate adds a 0.35 s rest at the end before the loop restarts.
constexpr float MoveSeconds = 1.0f;

// Accepts null and skips SetActive when the object is already in the wanted state, so repeated
// calls cause no extra activation.
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

std::string TextOf(const char* key) {
    std::string text;
    ApplicationLanguage::TryGetText(key, text);
    return text;
}

// The skip button belongs to the first-run lesson only: an idle hint or a lone step has nothing to skip.
bool LessonSkippable() { return TutorialManagerExtension::IsRunning(); }

}  // namespace

// Turns canvas pixels counted from the top left, y down, into an offset from the centre, y up. On
// a 1000 x 2000 canvas the point (250, 500) becomes (-250, 500). Without a canvas the result is a
// default vector and *visible is left untouched.
Vector2 UITutorialManager::ToAnchored(Vector3 world, bool* visible) const {
    if (!canvas) return {};
    Vector3 p = canvas->WorldToCanvas(world);
    if (visible) *visible = p.z > 0;
    Vector2 size = canvas->size();
    return {p.x - size.x * 0.5f, size.y * 0.5f - p.y};
}

// An empty text hides the caption box. The hand must be active before the closing LateUpdate call,
// which returns early for a hidden hand; that call places the hand at once instead of leaving it
// at its old spot until the next frame.
void UITutorialManager::PointPress(std::function<Vector3()> target, const std::string& text) {
    _from = std::move(target);
    _to = nullptr;
    _moving = false;
    _clock = 0;
    if (caption) caption->SetText(text);
    Show(captionBox, !text.empty());
    if (_TransformHand) Show(_TransformHand->gameObject(), true);
    if (LessonSkippable()) {
        if (skipLabel) skipLabel->SetText(TextOf("Text_label_skip_tutorial"));
        Show(skipButton, true);
    }
    LateUpdate();
}

void UITutorialManager::PointMoving(std::function<Vector3()> from, std::function<Vector3()> to,
                                    const std::string& text) {
    _from = std::move(from);
    _to = std::move(to);
    _moving = true;
    _clock = 0;
    if (caption) caption->SetText(text);
    Show(captionBox, !text.empty());
    if (_TransformHand) Show(_TransformHand->gameObject(), true);
    if (LessonSkippable()) {
        if (skipLabel) skipLabel->SetText(TextOf("Text_label_skip_tutorial"));
        Show(skipButton, true);
    }
    LateUpdate();
}

// Dropping _from also stops LateUpdate's work. The skip button stays if the board still needs it.
void UITutorialManager::HideHand() {
    _from = _to = nullptr;
    if (_TransformHand) Show(_TransformHand->gameObject(), false);
    Show(captionBox, false);
    if (!IsBoardShown()) Show(skipButton, false);
}

bool UITutorialManager::IsHandShown() const { return _TransformHand && _TransformHand->gameObject()->activeSelf(); }

void UITutorialManager::LateUpdate() {
    if (!_from || !IsHandShown()) return;
    _clock += Time::deltaTime();
    bool visible = true;
    Vector2 at = ToAnchored(_from(), &visible);
    float press = 0;
    if (_moving && _to) {
        // From the first animal to the second in 1 s, again and again.
        float t = std::fmod(_clock, MoveSeconds + 0.35f);
        // t runs from 0 to 1.35 s, so k reaches 1 after one second and the hand then waits on the
        // second target.
        float k = std::min(1.0f, t / MoveSeconds);
        // Smoothstep easing: slow at both ends, fastest in the middle. A k of 0.25 becomes about
        // 0.156, while 0, 0.5 and 1 stay unchanged.
        k = k * k * (3 - 2 * k);
        Vector2 end = ToAnchored(_to(), nullptr);
        at = at + (end - at) * k;
        // The finger is down for the first 0.15 s of each loop, before the hand has moved far from
        // the first target.
        press = t < 0.15f ? 1.0f : 0.0f;
    } else {
        // A press every 0.9 s.
        float t = std::fmod(_clock, 0.9f);
        // Half a sine wave: the press is deepest at 0.125 s, back to zero at 0.25 s, and the
        // finger rests for the remaining 0.65 s.
        press = t < 0.25f ? std::sin(t / 0.25f * Mathf::PI) : 0.0f;
    }
    if (auto* rt = _TransformHand->gameObject()->GetComponent<RectTransform>()) rt->SetAnchoredPosition(at);
    // Near the bottom edge the hand reaches down from above, so it stays on the screen.
    bool low = canvas && at.y < -canvas->size().y * 0.5f + 260;
    // On a canvas 2000 high, the hand turns over once its y drops below -740.
    _TransformHand->SetLocalEulerAngles({0, 0, low ? 160.0f : 0.0f});
    if (canvas) {
        Vector2 size = canvas->size();
        // The inverse of ToAnchored: back to pixels from the top left, as HandCanvasPoint reports
        // them.
        _tip = {at.x + size.x * 0.5f, size.y * 0.5f - at.y};
    }
    // A full press shrinks the finger to 0.88 of its size.
    if (handFinger) handFinger->SetLocalScale(Vector3::One() * (1.0f - 0.12f * press));
    if (ripple) {
        // The ripple grows from 0.4 to nearly 1.3 and restarts every 0.9 s, in step with the press
        // animation because both read _clock.
        float r = std::fmod(_clock, 0.9f) / 0.9f;
        ripple->SetLocalScale(Vector3::One() * (0.4f + r * 0.9f));
    }
    // The caption sits above the hand, or below it near the top of the screen.
    if (captionBox && canvas)
        if (auto* rt = captionBox->GetComponent<RectTransform>()) {
            float y = at.y + (low ? 280.0f : 150.0f);
            // On a canvas 2000 high, a caption that would land above y = 740 goes 190 below the
            // target instead.
            if (y > canvas->size().y * 0.5f - 260) y = at.y - 190;
            // Keeps the caption's position at least 250 from either side edge. std::clamp needs
            // its lower bound not to exceed the upper, so this relies on a canvas at least 500
            // wide.
            float halfWidth = canvas->size().x * 0.5f - 250;
            rt->SetAnchoredPosition({std::clamp(at.x, -halfWidth, halfWidth), y});
        }
}

// Only the mask appears at first, fading in over 0.35 s. The illustration and the card are hidden
// again so that a board shown before does not leave them visible; ShowIllustration and ShowCard
// bring them in.
void UITutorialManager::ShowBoard() {
    Show(_TransformBoardMessage, true);
    Show(skipButton, true);
    RefreshLanguage();
    if (CanvasGroup* mask = _PanelMaskMessage) {
        mask->alpha = 0;
        Tweens::To([mask] { return mask->alpha; }, [mask](float v) { mask->alpha = v; }, 1.0f, 0.35f)
            ->SetTarget(mask->gameObject());
    }
    if (_TransformCars) Show(_TransformCars->gameObject(), false);
    if (_TransformMessagePanel) Show(_TransformMessagePanel->gameObject(), false);
}

// The board's root stays active during the fade, so IsBoardShown remains true until HideBoard is
// called.
void UITutorialManager::FadeBoardOut() {
    if (_TransformCars) Show(_TransformCars->gameObject(), false);
    if (_TransformMessagePanel) Show(_TransformMessagePanel->gameObject(), false);
    if (CanvasGroup* mask = _PanelMaskMessage)
        Tweens::To([mask] { return mask->alpha; }, [mask](float v) { mask->alpha = v; }, 0.0f, 0.2f)
            ->SetTarget(mask->gameObject());
}

void UITutorialManager::HideBoard() {
    Show(_TransformBoardMessage, false);
    if (_TextMessageDisplay) _TextMessageDisplay->SetText("");
    if (!IsHandShown()) Show(skipButton, false);
}

bool UITutorialManager::IsBoardShown() const { return _TransformBoardMessage && _TransformBoardMessage->activeSelf(); }

void UITutorialManager::ShowIllustration() {
    if (!_TransformCars) return;
    Show(_TransformCars->gameObject(), true);
    _TransformCars->SetLocalScale(Vector3::Zero());
    Tweens::Scale(_TransformCars, 1.0f, 0.2f)->SetEase(Ease::OutBack);
}

bool UITutorialManager::IsIllustrationShown() const {
    return _TransformCars && _TransformCars->gameObject()->activeSelf();
}

void UITutorialManager::ShowCard(const std::string& text) {
    if (!_TransformMessagePanel) return;
    Show(_TransformMessagePanel->gameObject(), true);
    if (_TextMessageDisplay) _TextMessageDisplay->SetText(text);
    // A shrink started by HideCard may still be running and would pull the new card back to
    // nothing.
    Tweens::Kill(_TransformMessagePanel);
    _TransformMessagePanel->SetLocalScale(Vector3::Zero());
    Tweens::Scale(_TransformMessagePanel, 1.0f, 0.2f)->SetEase(Ease::OutBack);
}

// The card only shrinks to zero scale; its object stays active until ShowBoard or FadeBoardOut
// deactivates it.
void UITutorialManager::HideCard() {
    if (!_TransformMessagePanel) return;
    Tweens::Kill(_TransformMessagePanel);
    Tweens::Scale(_TransformMessagePanel, 0.0f, 0.2f)->SetEase(Ease::InBack);
}

void UITutorialManager::RefreshLanguage() {
    if (tapHint) tapHint->SetText(TextOf("Text_tutorial_tap_next"));
    if (skipLabel) skipLabel->SetText(TextOf("Text_label_skip_tutorial"));
}

}  // namespace meadow
