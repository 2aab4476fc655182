/*
 * Maps linear progress to eased progress with closed formulas, holding no state. The two-argument
 * EaseValue fills in the default parameters and calls the four-argument one, which settles the two
 * ends first and then picks a formula by ease. The power and bounce families share small helpers,
 * where an Out curve is the In curve turned around, 1 - f(1 - t), and an InOut curve joins two
 * half-size copies at 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/engine/Math.h"

namespace meadow {
namespace {

constexpr float TwoPi = 2.0f * Mathf::PI;

// Four parabolas of the same steepness n that reach 1 where they meet. At t = 1/d the first gives
// n/(d*d) = 7.5625/7.5625 = 1; the second is centred on 1.5/d, bottoms out at 0.75 and is back at
// 1 at 2/d, since 0.5 * 0.5 + 0.75 = 1. Changing one constant alone breaks the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Phase shift of an elastic ease: where the sine starts for amplitude a.
float ElasticShift(float& a, float p) {
    // asin needs 1/a to be at most 1, so a smaller amplitude is raised, through the reference, for
    // the caller's formula too. p / 4 is what the general formula gives for a = 1, as asin(1) is a
    // quarter turn.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / TwoPi * std::asin(1 / a);
}

float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float In(float t, int n) { return Power(t, n); }
float Out(float t, int n) { return 1 - Power(1 - t, n); }
float InOut(float t, int n) {
    if (t < 0.5f) return 0.5f * Power(2 * t, n);
    return 1 - 0.5f * Power(2 - 2 * t, n);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
    return EaseValue(ease, t, elastic ? 1.0f : DefaultOvershoot, 0);
}

float EaseValue(Ease ease, float t, float param, float period) {
    // The ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
    // about 0.001.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * Mathf::PI / 2);
        case Ease::OutSine: return std::sin(t * Mathf::PI / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1);
        case Ease::InQuad: return In(t, 2);
        case Ease::OutQuad: return Out(t, 2);
        case Ease::InOutQuad: return InOut(t, 2);
        case Ease::InCubic: return In(t, 3);
        case Ease::OutCubic: return Out(t, 3);
        case Ease::InOutCubic: return InOut(t, 3);
        case Ease::InQuart: return In(t, 4);
        case Ease::OutQuart: return Out(t, 4);
        case Ease::InOutQuart: return InOut(t, 4);
        case Ease::InQuint: return In(t, 5);
        case Ease::OutQuint: return Out(t, 5);
        case Ease::InOutQuint: return InOut(t, 5);
        case Ease::InExpo: return std::exp2(10 * (t - 1));
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20 * t - 10) : 1 - 0.5f * std::exp2(-20 * t + 10);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            return 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        // With param 1.70158, t = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088, so callers must
        // accept results outside 0..1.
        case Ease::InBack: return t * t * ((param + 1) * t - param);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((param + 1) * u + param) + 1;
        }
        case Ease::InOutBack: {
            // Both halves are drawn at half height, so the overshoot is enlarged to make up for
            // it: 1.70158 becomes about 2.595, which dips about 20 % before halving and 10 %
            // after.
            float s = param * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InElastic: {
            float a = param, p = period > 0 ? period : 0.3f;
            // The shift makes the sine -1/a at u = 0, so the curve arrives at a * 1/a = 1.
            float s = ElasticShift(a, p);
            float u = t - 1;
            return -(a * std::exp2(10 * u) * std::sin((u - s) * TwoPi / p));
        }
        case Ease::OutElastic: {
            float a = param, p = period > 0 ? period : 0.3f;
            float s = ElasticShift(a, p);
            return a * std::exp2(-10 * t) * std::sin((t - s) * TwoPi / p) + 1;
        }
        case Ease::InOutElastic: {
            float a = param, p = period > 0 ? period : 0.45f;
            float s = ElasticShift(a, p);
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * a * std::exp2(10 * u) * std::sin((u - s) * TwoPi / p);
            return 0.5f * a * std::exp2(-10 * u) * std::sin((u - s) * TwoPi / p) + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        // Count and values outside the enum end up as linear progress.
        case Ease::Count: break;
    }
    return t;
}

const char* EaseName(Ease ease) {
    static const char* const names[] = {
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    // This catches a missing name but not a wrong order, so a new ease must go at the same place
    // in the enum and here.
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(Ease::Count));
    size_t i = size_t(ease);
    return i < size_t(Ease::Count) ? names[i] : "?";
}

}  // namespace meadow
