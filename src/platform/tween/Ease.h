#pragma once
// Ease: the shapes a tween can follow from its start (0) to its end (1). The
// standard in/out families plus overshooting Back and springy Elastic, which
// take a parameter. Every ease maps 0 to exactly 0 and 1 to exactly 1, so a
// tween lands on its end value.
#include <cstdint>

namespace meadow {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Count
};

// What a tween uses when none is set.
inline constexpr Ease DefaultEase = Ease::OutQuad;
// How far Back eases pull back or overshoot (about 10 %).
inline constexpr float DefaultOvershoot = 1.70158f;

// Eased progress for progress t in 0..1 (t outside is clamped), with the usual
// parameters: overshoot 1.70158 for Back, amplitude 1 and period 0.3 for Elastic.
float EaseValue(Ease ease, float t);
// The same with explicit parameters. `param` is the overshoot of Back eases and
// the amplitude of Elastic ones (below 1 counts as 1); other eases ignore it.
// `period` is the Elastic period as a fraction of the duration; 0 picks the
// usual 0.3 (0.45 for InOutElastic).
float EaseValue(Ease ease, float t, float param, float period);

// The name of an ease ("OutBack"), for logs and tools.
const char* EaseName(Ease ease);

}  // namespace meadow
