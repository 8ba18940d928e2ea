/*
 * Checks the overlap tests between boxes, spheres and capsules, and the push that moves a circle
 * out of a box's footprint. A table of hand-worked pairs fixes the results near the limits. Two
 * further tests draw random boxes and segments from a fixed seed and compare the computed answer
 * with a brute-force one, made by walking points along the segment and keeping the smallest
 * distance to the box. Apart from rounding, that sampled distance is at or above the true one,
 * which decides how the tolerances work.
 */
#include "engine/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Random.h"

using namespace engine;

namespace {
// Takes yaw before pitch, the reverse of Quaternion::Euler, so a single extra argument turns the
// box about y. Angles are in degrees, and half holds half extents.
WorldShape Box(Vector3 c, Vector3 half, float yaw = 0, float pitch = 0) {
    return WorldShape::Box(c, half, Quaternion::Euler(pitch, yaw, 0));
}
WorldShape Ball(Vector3 c, float r) { return WorldShape::Sphere(c, r); }
WorldShape Pill(Vector3 a, Vector3 b, float r) { return WorldShape::Capsule(a, b, r); }

struct OverlapCase {
    std::string name;
    WorldShape a, b;
    // Touching counts as overlap: two half-0.5 boxes with centres 1.0 apart expect true, at 1.1
    // false.
    bool overlap;
};

class ShapeOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlap, BothOrders) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
}

// Unit boxes (half 0.5); a 45-degree box reaches sqrt(0.5) = 0.707 along x.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeOverlap,
    testing::Values(
        OverlapCase{"BoxBoxApart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.1f, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        OverlapCase{"BoxBoxTouching", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        OverlapCase{"BoxBoxRotatedCornerIn", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.15f, 0, 0}, {0.5f, 0.5f, 0.5f}, 45), true},
        OverlapCase{"BoxBoxRotatedCornerOut", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.25f, 0, 0}, {0.5f, 0.5f, 0.5f}, 45), false},
        // Bounds overlap, the turned boxes do not.
        OverlapCase{"BoxBoxBoundsOverlapOnly", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 45),
                    Box({1.2f, 0, 1.2f}, {0.5f, 0.5f, 0.5f}, 45), false},
        OverlapCase{"BoxBoxTiltedAcross", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 45, 0),
                    Box({1.2f, 1.2f, 0}, {0.5f, 0.5f, 0.5f}, 0, 45), true},
        OverlapCase{"BoxBoxLongThinCrossing", Box({0, 0, 0}, {3, 0.1f, 0.1f}, 30), Box({0, 0, 0}, {0.1f, 0.1f, 3}, 10), true},
        OverlapCase{"SphereBoxFace", Ball({0.9f, 0, 0}, 0.45f), Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        OverlapCase{"SphereBoxNearCornerOutside", Ball({0.85f, 0.85f, 0}, 0.45f), Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        OverlapCase{"SphereInsideRotatedBox", Ball({0.3f, 0, 0.3f}, 0.05f), Box({0, 0, 0}, {0.1f, 1, 1}, 45), true},
        OverlapCase{"SphereSphereApart", Ball({0, 0, 0}, 0.5f), Ball({1.01f, 0, 0}, 0.5f), false},
        OverlapCase{"SphereSphereTouching", Ball({0, 0, 0}, 0.5f), Ball({1.0f, 0, 0}, 0.5f), true},
        OverlapCase{"CapsuleSphereSide", Pill({0, 0, 0}, {0, 2, 0}, 0.5f), Ball({0.9f, 1, 0}, 0.45f), true},
        OverlapCase{"CapsuleSphereAboveCap", Pill({0, 0, 0}, {0, 2, 0}, 0.5f), Ball({0, 3.0f, 0}, 0.45f), false},
        OverlapCase{"CapsuleCapsuleCrossed", Pill({-1, 0, 0}, {1, 0, 0}, 0.2f), Pill({0, 0.35f, -1}, {0, 0.35f, 1}, 0.2f), true},
        OverlapCase{"CapsuleCapsuleParallelApart", Pill({0, 0, 0}, {0, 2, 0}, 0.3f), Pill({0.7f, 0, 0}, {0.7f, 2, 0}, 0.3f), false},
        OverlapCase{"CapsuleThroughBox", Pill({-3, 0, 0}, {3, 0, 0}, 0.1f), Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 30), true},
        OverlapCase{"CapsuleBesideBox", Pill({1.0f, -2, 0}, {1.0f, 2, 0}, 0.45f), Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), false},
        OverlapCase{"CapsuleTouchesRotatedBoxEdge", Pill({0.75f, -2, 0}, {0.75f, 2, 0}, 0.1f), Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 45), true}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// The capsule-box test refines its closest points iteratively; against a dense sampling of the
// segment it must agree to well under a millimetre on store-sized shapes.
TEST(SegmentBox, AgreesWithDenseSampling) {
    Random rng(7);
    float worst = 0;
    for (int n = 0; n < 400; ++n) {
        const WorldShape box = WorldShape::Box({rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)},
                                               {rng.Range(0.1f, 2.f), rng.Range(0.1f, 2.f), rng.Range(0.1f, 2.f)},
                                               Quaternion::Euler(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f)));
        const Vector3 a{rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)};
        const Vector3 b{rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)};
        float sampled = HUGE_VALF;
        // Segments are at most 8 * sqrt(3) = 13.9 long, so samples lie within 0.0007 of each other
        // and one of them is within 0.00035 of the true nearest point.
        for (int k = 0; k <= 20000; ++k) {
            const Vector3 p = Vector3::LerpUnclamped(a, b, float(k) / 20000.f);
            sampled = std::min(sampled, Vector3::Distance(p, ClosestPointOnBox(box, p)));
        }
        const float computed = std::sqrt(SegmentBoxSqrDistance(a, b, box));
        // The sampled minimum is an upper bound on the true distance, so the computed value may
        // lie below it, but above it by no more than rounding.
        EXPECT_LE(computed, sampled + 1e-4f) << "case " << n;
        worst = std::max(worst, computed - sampled);
    }
    EXPECT_LT(worst, 1e-3f);
}

TEST(Footprint, RotatedBoxPushesAlongItsFace) {
    // A wall 4 long (x) and 0.2 thick, turned 90 degrees: it now runs along z at x = 0.
    const Footprint f = FootprintOf(Box({0, 1, 0}, {2, 1, 0.1f}, 90));
    CirclePush push;
    // The circle at x = 0.5 with radius 0.5 reaches x = 0, which is 0.1 past the wall's face at x
    // = 0.1, hence a push of 0.1 in x and none in z. At x = 0.61 its edge stops at 0.11, clear of
    // the face.
    ASSERT_TRUE(PushCircleOut(f, 0.5f, 1.0f, 0.5f, push));
    EXPECT_NEAR(push.x, 0.1f, 1e-4f);
    EXPECT_NEAR(push.z, 0.0f, 1e-4f);
    EXPECT_FALSE(PushCircleOut(f, 0.61f, 1.0f, 0.5f, push));
}

}  // namespace

// Capsules lying along one of a box's axes (upright ones by upright furniture, the usual case)
// take a shorter way; it must decide as the distance found by dense sampling does.
TEST(CapsuleBox, AlongABoxAxisAgreesWithDenseSampling) {
    Random rng(11);
    int decided = 0, overlapping = 0;
    for (int n = 0; n < 600; ++n) {
        // True for 200 of the 600 cases. n % 3 is then 2, so the capsule follows box.axes[2]; the
        // other boxes turn about y alone, which keeps world up as one of their axes.
        const bool tilted = n % 3 == 2;  // a fully turned box, the capsule along one of its axes
        const Quaternion turn = tilted ? Quaternion::Euler(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f))
                                       : Quaternion::Euler(0, rng.Range(0.f, 360.f), 0);
        const WorldShape box = WorldShape::Box({rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)},
                                               {rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f)}, turn);
        const Vector3 axis = tilted ? box.axes[n % 3] : Vector3::Up;
        const Vector3 a{rng.Range(-2.f, 2.f), rng.Range(-2.f, 2.f), rng.Range(-2.f, 2.f)};
        const Vector3 b = a + axis * rng.Range(-2.f, 2.f);
        const float r = rng.Range(0.05f, 1.f);
        float sampled = HUGE_VALF;
        for (int k = 0; k <= 4000; ++k) {
            const Vector3 p = Vector3::LerpUnclamped(a, b, float(k) / 4000.f);
            sampled = std::min(sampled, Vector3::Distance(p, ClosestPointOnBox(box, p)));
        }
        // Samples are at most 2 / 4000 = 0.0005 apart, so the sampled distance is too large by up
        // to 0.00025. Outside this 0.001 band that error cannot flip the comparison with r.
        if (std::fabs(sampled - r) < 1e-3f) continue;  // too close to call by sampling
        const bool expected = sampled < r;
        EXPECT_EQ(ShapesOverlap(box, WorldShape::Capsule(a, b, r)), expected) << "case " << n;
        EXPECT_EQ(ShapesOverlap(WorldShape::Capsule(a, b, r), box), expected) << "case " << n;
        ++decided;
        overlapping += expected;
    }
    EXPECT_GT(decided, 500);
    EXPECT_GT(overlapping, 100);  // both outcomes are really exercised
    // With 590 cases decided, for example, between 101 and 489 of them must overlap.
    EXPECT_LT(overlapping, decided - 100);
}
