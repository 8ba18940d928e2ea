#pragma once
// Easing curves: the Penner set. Evaluate maps a normalized time t (0..1) to a progress value
// that starts at 0 and ends at 1; Back and Elastic leave 0..1 on the way.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

// The published curve with its published constants: Back overshoots by 1.70158 (scaled by
// 1.525 for InOutBack); Elastic has amplitude 1 and period 0.3 (0.45 for InOutElastic).
float Evaluate(Ease ease, float t);

// Back: `overshootOrAmplitude` is the overshoot. Elastic: it is the amplitude (values below 1
// count as 1) and `period` the period (0 picks the published one). Other curves ignore both.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

// The first parameter Evaluate(ease, t) uses for this curve.
float DefaultOvershootOrAmplitude(Ease ease);

}  // namespace engine
