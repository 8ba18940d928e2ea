/*
 * Turns normalized time into eased progress with closed-form curves. Both Evaluate overloads end
 * in one switch: the short one fills in the curve's default parameter and a zero period, the long
 * one pins the ends and picks the formula. Several Out forms shift t so that the same power runs
 * from -1 to 0, and most InOut forms join two half-size pieces at t = 0.5. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "engine/anim/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75.
// Each later piece is centred on its own low point and meets its neighbour at 1: the second starts
// 0.5/2.75 left of its centre, which gives 0.25 + 0.75.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// The same bounce mirrored in time and value: t = 0.25 becomes 1 - OutBounce(0.75), about 0.027.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// Amplitude below 1 would not reach the end value; the published form then uses 1 and p / 4.
float ElasticPhase(float amplitude, float period, float& a) {
    // The phase makes a * sin(phase * 2 pi / period) equal 1, which puts the curve exactly on its
    // value at the end where the swing is widest. Amplitude 2 with period 0.3 gives asin(0.5) = pi
    // / 6 and a phase of 0.025.
    if (amplitude < 1) {
        a = 1;
        return period / 4;
    }
    a = amplitude;
    return period / kTwoPi * std::asin(1 / a);
}
}  // namespace

float DefaultOvershootOrAmplitude(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: return 1.0f;
        default: return kDefaultOvershoot;
    }
}

// Period 0 lets each elastic curve pick its own default.
float Evaluate(Ease ease, float t) { return Evaluate(ease, t, DefaultOvershootOrAmplitude(ease), 0.0f); }

float Evaluate(Ease ease, float t, float s, float period) {
    // Every curve runs from 0 to 1; pinning the ends keeps a finished tween exactly on its end
    // value (float rounding would leave InBack at 1.0000001).
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad:
            // Doubling t gives each half a full 0..1 run: t = 0.25 yields 0.125 and t = 0.75
            // yields 0.875.
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            return -0.5f * (t * (t - 2) - 1);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: t -= 1; return t * t * t + 1;
        case Ease::InOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::InQuart: return t * t * t * t;
        // An even power loses the sign of the shifted t, hence the negation that the odd powers do
        // without: t = 0.5 gives -(0.0625 - 1) = 0.9375.
        case Ease::OutQuart: t -= 1; return -(t * t * t * t - 1);
        case Ease::InOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: t -= 1; return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::InExpo: return t == 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t == 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0) return 0;
            if (t == 1) return 1;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
        case Ease::InCirc: return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc: t -= 1; return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::InElastic: {
            if (t == 0) return 0;
            if (t == 1) return 1;
            const float p = period > 0 ? period : 0.3f;
            float a;
            const float phase = ElasticPhase(s, p, a);
            t -= 1;
            return -(a * std::pow(2.0f, 10 * t) * std::sin((t - phase) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0) return 0;
            if (t == 1) return 1;
            const float p = period > 0 ? period : 0.3f;
            float a;
            const float phase = ElasticPhase(s, p, a);
            return a * std::pow(2.0f, -10 * t) * std::sin((t - phase) * kTwoPi / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0) return 0;
            if (t == 1) return 1;
            const float p = period > 0 ? period : 0.3f * 1.5f;
            float a;
            const float phase = ElasticPhase(s, p, a);
            // Time now runs from -1 to 1; both halves give 0.5 at 0, so they join there.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * a * std::pow(2.0f, 10 * t) * std::sin((t - phase) * kTwoPi / p);
            return 0.5f * a * std::pow(2.0f, -10 * t) * std::sin((t - phase) * kTwoPi / p) + 1;
        }
        // Negative while t is below s / (s + 1), about 0.63 for the default overshoot; the lowest
        // value is about -0.1.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: t -= 1; return t * t * ((s + 1) * t + s) + 1;
        case Ease::InOutBack:
            s *= 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * t * t * ((s + 1) * t - s);
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(t * 2) * 0.5f;
            return OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    }
    // Reached just for a value outside the enumerators, which then plays as linear.
    return t;
}

}  // namespace engine
