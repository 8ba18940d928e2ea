/*
 * Checks vector, quaternion, scalar and random helpers against values worked out by hand. Two
 * local predicates do the tolerant comparing, one by distance between points and one by wrapped
 * difference on each Euler axis, and both print the two values on failure. Quaternion results are
 * read back as Euler angles or applied to a unit axis, which is easier to state than raw
 * components. The tests share no state, and fixed seeds make the random ones repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

// Euler angles are read back in 0..360, so compare as angles.
::testing::AssertionResult SameAngles(Vector3 a, Vector3 b) {
    // The wrapped difference makes -10 and 350 equal, where plain subtraction would give 360.
    float dx = Mathf::DeltaAngle(a.x, b.x), dy = Mathf::DeltaAngle(a.y, b.y), dz = Mathf::DeltaAngle(a.z, b.z);
    if (std::fabs(dx) < 1e-2f && std::fabs(dy) < 1e-2f && std::fabs(dz) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

}  // namespace

TEST(Quaternion, EulerRoundTripsAndReadsInZeroTo360) {
    // Negative inputs must come back wrapped, -10 as 350. Every pitch stays within 90 degrees of
    // level, so the angles read back can match the input.
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {0, 270, 0}, {45, 0, 0}, {359, 1, 180}, {80, 190, 5}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        EXPECT_TRUE(SameAngles(back, e)) << e.x << "," << e.y << "," << e.z;
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
}

TEST(Quaternion, AxesFollowTheEngineConvention) {
    // Yaw 90 turns forward (z) to right (x); pitch 90 turns forward down.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward, Vector3::Right));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward, Vector3::Down));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Right, Vector3::Up));
}

TEST(Quaternion, SlerpClampsAndTakesTheShortWay) {
    // From 350 to 10 is 20 degrees through 0, so the midpoint is 0; the long way round would give
    // 180.
    Quaternion a = Quaternion::Euler(0, 350, 0), b = Quaternion::Euler(0, 10, 0);
    EXPECT_TRUE(SameAngles(Quaternion::Slerp(a, b, 0.5f).EulerAngles(), {0, 0, 0}));
    EXPECT_TRUE(SameAngles(Quaternion::Slerp(a, b, 2.0f).EulerAngles(), {0, 10, 0}));
    EXPECT_TRUE(SameAngles(Quaternion::Slerp(a, b, -1.0f).EulerAngles(), {0, 350, 0}));
}

TEST(Quaternion, LookRotationAndRotateTowards) {
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    EXPECT_TRUE(SameAngles(look.EulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(look * Vector3::Up, Vector3::Up));
    // Zero forward is no rotation rather than NaN.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero), Quaternion::Identity);

    Quaternion step = Quaternion::RotateTowards(Quaternion::Identity, Quaternion::Euler(0, 90, 0), 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity, step), 30.0f, 1e-2f);
    Quaternion done = Quaternion::RotateTowards(Quaternion::Identity, Quaternion::Euler(0, 90, 0), 500);
    EXPECT_NEAR(Quaternion::Angle(done, Quaternion::Euler(0, 90, 0)), 0.0f, 1e-2f);
}

TEST(Vector3, ZeroTestsAndNormalizing) {
    // The cut-off lies between these two squared lengths, and the shorter vector normalizes to
    // zero instead of being scaled up to unit length.
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).IsZero());   // squared length 1e-12
    EXPECT_FALSE(Vector3(1e-4f, 0, 0).IsZero());  // squared length 1e-8
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero);
    EXPECT_TRUE(Near(Vector3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
}

TEST(Mathf, ApproximatelyIsRelative) {
    // 0.5 in a million is a ratio of 5e-7 and passes, 0.001 in 1 does not.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
}

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        differs |= x != c.Range(0, 5);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
        float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        // The value is discarded, but drawing it keeps c in step with a and b, so the seed is the
        // only difference.
        c.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    // With no integer inside the range, the first argument comes back.
    EXPECT_EQ(a.Range(3, 3), 3);
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Random, IntRangeCoversEveryValue) {
    Random r(7);
    int seen[6] = {};
    // 6000 draws over 6 values average 1000 each; the bound of 800 leaves room for chance.
    for (int i = 0; i < 6000; ++i) ++seen[r.Range(0, 6)];
    for (int n : seen) EXPECT_GT(n, 800);
}
