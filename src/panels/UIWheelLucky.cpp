/*
 * Turns a lucky wheel and reveals its prize, while WheelLuckyManager makes the decisions.
 * SetRotation starts a tween that feeds each angle to ApplyAngle, which turns the wheel, keeps the
 * sectors readable and ticks at the edges. At the end the manager gets OnRotationCompleted;
 * ShowReward then plays the reveal and finishes with OnRewardShown. Icons, texts and slots are
 * matched by index, so their lists must be in the same order.
 */
#include "panels/UIWheelLucky.h"

#include <any>
#include <cmath>

#include "core/ActionEventDispatcher.h"
#include "core/ApplicationLanguage.h"
#include "core/SoundManager.h"
#include "merge/RewardIconView.h"
#include "merge/UIPanelFx.h"
#include "panels/WheelLuckyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

void SetText(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

}  // namespace

void UIWheelLucky::Start() {
    _languageSub = ActionManagerExtension::SubscribeActionEvent(
        this, ActionEnums::ActionID::RefreshLanguage, [this](const std::any&) { RefreshLanguage(); });
    RefreshLanguage();
}

// The tween's getter and setter use this object directly, so the turn must not outlive it.
void UIWheelLucky::OnDestroy() {
    if (_turn) _turn->Kill();
}

void UIWheelLucky::Show() {
    KeepSectorsUpright();
    UIPanelFx::Open(_TransformWheelLuckyHud);
    RefreshLanguage();
}

void UIWheelLucky::Hide() { UIPanelFx::Close(_TransformWheelLuckyHud); }

bool UIWheelLucky::IsShown() const { return _TransformWheelLuckyHud && _TransformWheelLuckyHud->activeSelf(); }

void UIWheelLucky::RefreshLanguage() {
    SetText(_LabelWheelLucky, ApplicationLanguage::Text_label_wheel_lucky);
    SetText(_LabelFree, ApplicationLanguage::Text_label_free);
    SetText(_LabelTapClose, ApplicationLanguage::Text_label_tap_to_close);
    SetText(_LabelWatchAds, ApplicationLanguage::Text_label_watch_ads);
}

// Negative indexes are turned away before the cast to size_t, which would make them huge. Icon and
// text are checked separately because their lists may differ in length.
void UIWheelLucky::SetSector(int index, const std::string& icon, const std::string& amount) {
    if (index < 0) return;
    if (size_t(index) < _ImageIcons.size()) RewardIconView::Replace(_ImageIcons[size_t(index)], icon, sectorIconSize);
    if (size_t(index) < _TextRenderer.size()) SetText(_TextRenderer[size_t(index)], amount);
}

// The slot's number is the count of slots so far, so its icon and text must already be in their
// lists. Their positions are recorded before the first flip, because KeepSectorsUpright works from
// these originals and not from the current positions.
void UIWheelLucky::AddSectorSlot(Transform* slot, float middleDegrees) {
    size_t i = _Slots.size();
    SectorSlot s;
    s.slot = slot;
    s.middle = middleDegrees;
    if (i < _ImageIcons.size())
        if (auto* rt = _ImageIcons[i]->GetComponent<RectTransform>()) s.icon = rt->anchoredPosition();
    if (i < _TextRenderer.size())
        if (RectTransform* rt = _TextRenderer[i]->rectTransform()) s.amount = rt->anchoredPosition();
    _Slots.push_back(s);
    KeepSectorsUpright();
}

// Turns a slot by half a round while it is in the lower half of the wheel, so its content is not
// upside down.
void UIWheelLucky::KeepSectorsUpright() {
    for (size_t i = 0; i < _Slots.size(); ++i) {
        const SectorSlot& s = _Slots[i];
        if (!s.slot) continue;
        // The slot's outward direction on screen, clockwise from the top.
        float onScreen = (s.middle - _AngleRotation) * Mathf::PI / 180.0f;
        // A little margin keeps the sectors standing level at rest (every
        // eighth of a round) from turning over on rounding.
        bool lower = std::cos(onScreen) < -0.01f;
        // At wheel angle 0, a slot with its middle at 180 gets -180 + 180 = 0 and stands upright.
        // The half turn alone would throw the icon and text across the slot's pivot, so their
        // offsets are negated to bring them back.
        s.slot->SetLocalEulerAngles({0, 0, -s.middle + (lower ? 180.0f : 0.0f)});
        float side = lower ? -1.0f : 1.0f;
        if (i < _ImageIcons.size())
            if (auto* rt = _ImageIcons[i]->GetComponent<RectTransform>()) rt->SetAnchoredPosition(s.icon * side);
        if (i < _TextRenderer.size())
            if (RectTransform* rt = _TextRenderer[i]->rectTransform()) rt->SetAnchoredPosition(s.amount * side);
    }
}

void UIWheelLucky::ApplyAngle(float degrees) {
    _AngleRotation = degrees;
    if (_TransformLuckyWheel) _TransformLuckyWheel->SetLocalEulerAngles({0, 0, degrees});
    KeepSectorsUpright();
    // One tick each time a sector edge passes the pointer.
    int n = std::max<int>(1, int(_ImageIcons.size()));
    // With 8 icons a sector is 45 degrees, so passing from 44 to 46 changes the number from 0 to 1
    // and ticks. A step over several edges at once ticks only once.
    int sector = int(std::floor(degrees / (360.0f / float(n))));
    if (sector != _lastTickSector) {
        _lastTickSector = sector;
        SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::tick);
        if (_TransformPointer) {
            // The last swing is stopped first, so that quick ticks do not pull the pointer two
            // ways.
            Tweens::Kill(_TransformPointer);
            _TransformPointer->SetLocalEulerAngles({0, 0, 14});
            Tweens::LocalRotate(_TransformPointer, {0, 0, 0}, 0.12f)->SetEase(Ease::OutQuad);
        }
    }
}

// The target is an absolute angle that includes the full rounds. A wheel resting at 1845 is set
// back to 45, so a new target of 1845 turns five rounds instead of none. A negative remainder such
// as -90 becomes 270.
void UIWheelLucky::SetRotation(float target, float seconds) {
    if (_turn) _turn->Kill();
    // Every spin starts from the wheel's angle within one round and turns the full rounds again.
    float start = std::fmod(_AngleRotation, 360.0f);
    if (start < 0) start += 360.0f;
    // Must come before the tween is made, since this stores the angle that the tween's getter
    // reads.
    ApplyAngle(start);
    _lastTickSector = int(std::floor(start / (360.0f / float(std::max<int>(1, int(_ImageIcons.size()))))));
    // True for as long as the wheel is turning.
    IsReadyRotation = true;
    Ref<UIWheelLucky> self(this);
    _turn = Tweens::To([this] { return _AngleRotation; }, [this](float v) { ApplyAngle(v); }, target,
                       std::max(0.01f, seconds))
                ->SetEase(Ease::OutQuart)
                ->SetTarget(gameObject())
                ->OnComplete([self, target] {
                    // The reference is checked because the view may be gone by now. The exact
                    // target is applied and the flag cleared before the manager is told, so the
                    // manager finds the wheel at rest.
                    UIWheelLucky* view = self.Get();
                    if (!view) return;
                    view->ApplyAngle(target);
                    view->IsReadyRotation = false;
                    if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->OnRotationCompleted();
                });
}

void UIWheelLucky::RefreshUINumberSpin(int spins, int max) {
    SetText(_TextNumberSpin, std::to_string(spins) + "/" + std::to_string(max));
}

void UIWheelLucky::RefreshTimeSpin(bool show) {
    if (_TextNextTime) _TextNextTime->gameObject()->SetActive(show);
    if (_PanelNextTime) _PanelNextTime->SetActive(show);
}

void UIWheelLucky::UpdateTimeNextSpin(const std::string& text) { SetText(_TextNextTime, text); }

// The icon is replaced before the coroutine starts, because the animation works on the transform
// of _SpriteReward.
void UIWheelLucky::ShowReward(const std::string& icon, const std::string& amount) {
    if (_SpriteReward) RewardIconView::Replace(_SpriteReward, icon, 150);
    SetText(_TextReward, "+" + amount);
    if (_TransformReward) _TransformReward->SetActive(true);
    StartCoroutine(RewardAnimation());
}

// The steps take 0.35 + 1.0 + 0.2 = 1.55 seconds in all, and only then does the manager hear that
// the reward is shown.
Routine UIWheelLucky::RewardAnimation() {
    Transform* sprite = _SpriteReward ? _SpriteReward->transform() : nullptr;
    for (Transform* t : {sprite, _FxTransformReward, _TransformTapCloseReward})
        if (t) {
            // Tweens from an earlier reveal are finished before the scale is zeroed, or they would
            // overwrite it.
            Tweens::Complete(t);
            t->SetLocalScale(Vector3::Zero());
        }
    // Only the alpha changes, from 0 to 0.9; the colour is kept for the next reveal. The fade
    // lasts as long as the wait that follows, so the prize pops in on a dark panel.
    if (Image* panel = _PanelImageReward) {
        Color c = panel->color;
        const float alpha = 0.9f;
        panel->color = Color(c.r, c.g, c.b, 0);
        Tweens::ToColor([panel] { return panel->color; }, [panel](Color v) { panel->color = v; },
                        Color(c.r, c.g, c.b, alpha), 0.35f)
            ->SetTarget(panel->gameObject());
    }
    co_await WaitForSeconds(0.35f);
    SoundManagerExtension::PlayAudioSound(this, AudioEnums::SoundId::LuckyRewardAppear);
    if (sprite) Tweens::Scale(sprite, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    if (_FxTransformReward) Tweens::Scale(_FxTransformReward, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    co_await WaitForSeconds(1.0f);
    if (_TransformTapCloseReward) Tweens::Scale(_TransformTapCloseReward, 1.0f, 0.2f)->SetEase(Ease::OutBack);
    co_await WaitForSeconds(0.2f);
    if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->OnRewardShown();
}

void UIWheelLucky::CloseReward() {
    if (_TransformReward) _TransformReward->SetActive(false);
}

bool UIWheelLucky::IsRewardShown() const { return _TransformReward && _TransformReward->activeSelf(); }

// Only a request: the wheel moves when SetRotation is called.
void UIWheelLucky::Spin() {
    if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->DoSpinLuckyWheel();
}

void UIWheelLucky::Close() {
    if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->DisableWheelLuckyManager();
}

void UIWheelLucky::TapReward() {
    if (WheelLuckyManager* m = WheelLuckyManager::Instance()) m->TapToGetReward();
}

}  // namespace meadow
