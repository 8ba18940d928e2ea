#include "engine/anim/Ease.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct EaseRow {
    Ease ease;
    float values[7];  // at the times in kTimes
};

constexpr float kTimes[7] = {0, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1};

// Reference values worked out from the closed forms of the published curves (Penner's equations
// as easings.net writes them, c1 = 1.70158, c2 = c1 * 1.525, elastic periods 0.3 and 0.45),
// not from this implementation.
const std::vector<EaseRow> kTable = {
        {Ease::Linear, {0, 0.1, 0.25, 0.5, 0.75, 0.9, 1}},
        {Ease::InSine, {0, 0.0123116594, 0.0761204675, 0.292893219, 0.617316568, 0.843565535, 1}},
        {Ease::OutSine, {0, 0.156434465, 0.382683432, 0.707106781, 0.923879533, 0.987688341, 1}},
        {Ease::InOutSine, {0, 0.0244717419, 0.146446609, 0.5, 0.853553391, 0.975528258, 1}},
        {Ease::InQuad, {0, 0.01, 0.0625, 0.25, 0.5625, 0.81, 1}},
        {Ease::OutQuad, {0, 0.19, 0.4375, 0.75, 0.9375, 0.99, 1}},
        {Ease::InOutQuad, {0, 0.02, 0.125, 0.5, 0.875, 0.98, 1}},
        {Ease::InCubic, {0, 0.001, 0.015625, 0.125, 0.421875, 0.729, 1}},
        {Ease::OutCubic, {0, 0.271, 0.578125, 0.875, 0.984375, 0.999, 1}},
        {Ease::InOutCubic, {0, 0.004, 0.0625, 0.5, 0.9375, 0.996, 1}},
        {Ease::InQuart, {0, 0.0001, 0.00390625, 0.0625, 0.31640625, 0.6561, 1}},
        {Ease::OutQuart, {0, 0.3439, 0.68359375, 0.9375, 0.99609375, 0.9999, 1}},
        {Ease::InOutQuart, {0, 0.0008, 0.03125, 0.5, 0.96875, 0.9992, 1}},
        {Ease::InQuint, {0, 1e-05, 0.0009765625, 0.03125, 0.237304688, 0.59049, 1}},
        {Ease::OutQuint, {0, 0.40951, 0.762695312, 0.96875, 0.999023438, 0.99999, 1}},
        {Ease::InOutQuint, {0, 0.00016, 0.015625, 0.5, 0.984375, 0.99984, 1}},
        {Ease::InExpo, {0, 0.001953125, 0.00552427173, 0.03125, 0.176776695, 0.5, 1}},
        {Ease::OutExpo, {0, 0.5, 0.823223305, 0.96875, 0.994475728, 0.998046875, 1}},
        {Ease::InOutExpo, {0, 0.001953125, 0.015625, 0.5, 0.984375, 0.998046875, 1}},
        {Ease::InCirc, {0, 0.00501256289, 0.0317541634, 0.133974596, 0.338562172, 0.564110106, 1}},
        {Ease::OutCirc, {0, 0.435889894, 0.661437828, 0.866025404, 0.968245837, 0.994987437, 1}},
        {Ease::InOutCirc, {0, 0.0101020514, 0.0669872981, 0.5, 0.933012702, 0.989897949, 1}},
        {Ease::InElastic, {0, 0.001953125, -0.00552427173, -0.015625, 0.0883883476, -0.25, 1}},
        {Ease::OutElastic, {0, 1.25, 0.911611652, 1.015625, 1.00552427, 0.998046875, 1}},
        {Ease::InOutElastic, {0, 0.000339156597, 0.0119694444, 0.5, 0.988030556, 0.999660843, 1}},
        {Ease::InBack, {0, -0.01431422, -0.0641365625, -0.0876975, 0.182590312, 0.59117202, 1}},
        {Ease::OutBack, {0, 0.40882798, 0.817409688, 1.0876975, 1.06413656, 1.01431422, 1}},
        {Ease::InOutBack, {0, -0.037518552, -0.0996818437, 0.5, 1.09968184, 1.03751855, 1}},
        {Ease::InBounce, {0, 0.011875, 0.02734375, 0.234375, 0.52734375, 0.924375, 1}},
        {Ease::OutBounce, {0, 0.075625, 0.47265625, 0.765625, 0.97265625, 0.988125, 1}},
        {Ease::InOutBounce, {0, 0.03, 0.1171875, 0.5, 0.8828125, 0.97, 1}},
};

TEST(Ease, MatchesThePublishedCurves) {
    for (const EaseRow& row : kTable)
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(Evaluate(row.ease, kTimes[i]), row.values[i], 2e-6f) << "ease " << int(row.ease) << " at t=" << kTimes[i];
}

TEST(Ease, EveryCurveEndsExactly) {
    // A finished tween lands on its end value only if the curve gives exactly 1 there.
    for (const EaseRow& row : kTable) {
        EXPECT_EQ(Evaluate(row.ease, 0.0f), 0.0f) << int(row.ease);
        EXPECT_EQ(Evaluate(row.ease, 1.0f), 1.0f) << int(row.ease);
    }
    EXPECT_EQ(kTable.size(), std::size_t(Ease::InOutBounce) + 1) << "every ease is in the table";
}

TEST(Ease, OvershootAndAmplitudeParameters) {
    struct Case {
        Ease ease;
        float param, period, t, expected;
    };
    const std::vector<Case> cases = {
        // Back with no overshoot is the cubic: (t-1)^3 + 1 and, for InOut, the InOut cubic.
        {Ease::OutBack, 0, 0, 0.3f, 1 - 0.343f},
        {Ease::InBack, 0, 0, 0.3f, 0.027f},
        {Ease::InOutBack, 0, 0, 0.25f, 0.0625f},
        // A larger overshoot dips further: t^2((s+1)t - s) with s = 3 at 0.5 is 0.25 * (2 - 3).
        {Ease::InBack, 3, 0, 0.5f, -0.25f},
        // Elastic amplitude 2: phase p/(2pi) asin(1/2) = 0.025; 2 * 2^-2.5 * sin(1.5 pi) + 1.
        {Ease::OutElastic, 2, 0, 0.25f, 1 - 2 * 0.1767767f},
        // Amplitude below 1 counts as 1, and the published period is 0.3.
        {Ease::OutElastic, 0.5f, 0.3f, 0.25f, 0.911611652f},
        // Period 0.5 with amplitude 1: phase 0.125; 2^-2.5 * sin((0.25 - 0.125) * 4pi) + 1.
        {Ease::OutElastic, 1, 0.5f, 0.25f, 1 + 0.1767767f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.param, c.period), c.expected, 2e-6f) << int(c.ease) << " param " << c.param;
    EXPECT_FLOAT_EQ(DefaultOvershootOrAmplitude(Ease::OutBack), 1.70158f);
    EXPECT_FLOAT_EQ(DefaultOvershootOrAmplitude(Ease::InOutElastic), 1.0f);
}

}  // namespace
}  // namespace engine
