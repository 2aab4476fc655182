/*
 * Shows an amount as text and rolls it towards each new value over a limited number of frames.
 * SetNumber folds value and unit into one double and sets the target; Update moves the shown
 * number there, and Show splits it into value and unit again for display.
 */
#include "merge/FlickerCounter.h"

#include <algorithm>
#include <cmath>

#include "core/Helper.h"
#include "merge/MergeText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace meadow {
namespace {

// value × 1000^unit in one double; units past 100 overflow and are not rolled.
constexpr int MaxRollUnit = 100;

// For example, 1.5 with unit 2 becomes 1500000.
double Fold(double value, int unit) { return value * std::pow(1000.0, double(unit)); }

}  // namespace

void FlickerCounter::SetNumber(double value, int unit) {
    if (!std::isfinite(value)) return;
    if (!text) text = gameObject()->GetComponent<Text>();
    if (unit > MaxRollUnit) {
        // Too big to roll: the text shows the amount as it is.
        _rolling = false;
        // Forgets the old number, so the next amount that can roll appears at once instead of
        // rolling from an outdated one.
        _hasNumber = false;
        if (text) text->SetText(MergeText::Amount(value, unit, true));
        return;
    }
    double n = Fold(value, std::max(0, unit));
    if (!_hasNumber) {
        _hasNumber = true;
        _target = n;
        Show(n);
        return;
    }
    if (n == _target) return;
    if (_rolling) Show(_target);  // the roll running ends at once
    _origin = _target;
    _target = n;
    _frames = 0;
    _rolling = true;
}

void FlickerCounter::Update() {
    if (!_rolling) return;
    ++_frames;
    // The frame limit ends the roll exactly on the target, even where the shortened steps have not
    // reached it.
    if (_frames >= FrameCount || _shown == _target) {
        Show(_target);
        _rolling = false;
        return;
    }
    double difference = _target - _origin;
    double step = difference / double(FrameCount);
    // Differences smaller than the frame count move by whole ones, so a gain of 5 takes five
    // steps.
    if (std::fabs(difference) < double(FrameCount)) {
        step = difference > 0 ? 1.0 : -1.0;
    } else {
        double share = double(Random::Range(0.0f, 0.1f));
        // The random share makes steps up to a tenth smaller when rising and up to a tenth larger
        // when falling.
        step = step > 0 ? step * (1.0 - share) : step * (1.0 + share);
    }
    double next = _shown + step;
    next = difference > 0 ? std::min(next, _target) : std::max(next, _target);
    Show(next);
}

void FlickerCounter::ShakeText() {
    Transform* t = text ? text->transform() : transform();
    Tweens::Kill(t);
    // Resets the scale a killed tween may have left enlarged, so repeated shakes do not add up.
    t->SetLocalScale(Vector3::One());
    Tweens::Scale(t, 1.12f, 0.1f)->SetEase(Ease::OutQuad)->SetLoops(2, LoopType::Yoyo);
}

void FlickerCounter::Show(double amount) {
    _shown = amount;
    if (!text) return;
    double value = amount;
    int unit = 0;
    Helper::FixUnit(value, unit);
    text->SetText(MergeText::Amount(value, unit, true));
}

}  // namespace meadow
