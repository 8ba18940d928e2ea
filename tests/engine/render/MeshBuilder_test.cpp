/*
 * Builds each primitive shape and checks its geometry as plain vertex and index data, without
 * drawing. Three parameterised tests run over one list of shapes: extents, index range, and
 * winding against normals. Separate tests cover the roundness of capsule caps and the arguments
 * that must be refused. A new shape joins the shared checks by being added to the instantiation
 * list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Errors.h"
#include "engine/render/MeshBuilder.h"

namespace {

using engine::MeshData;
using engine::Vector3;

// One shape under test. The name becomes the suffix of the generated test name, so it must be
// unique and made of letters and digits.
struct ShapeCase {
    std::string name;
    std::function<MeshData()> build;
    bool starShaped = true;  // every face seen from the centre (not a ring's inside)
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every shape fills the unit cube exactly (with segments in fours), so a Visual's size is its
// full extents.
TEST_P(MeshShapes, SpansTheUnitCube) {
    const MeshData m = GetParam().build();
    // The bounds start inverted, so the first vertex replaces both of them.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& v : m.vertices) {
        const Vector3 p = v.position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    for (float c : {lo.x, lo.y, lo.z}) EXPECT_NEAR(c, -0.5f, 1e-4f);
    for (float c : {hi.x, hi.y, hi.z}) EXPECT_NEAR(c, 0.5f, 1e-4f);
}

TEST_P(MeshShapes, IndicesAreTrianglesInRange) {
    const MeshData m = GetParam().build();
    // An empty index list would pass the checks below without testing anything.
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
}

// Lighting and culling both depend on it: each triangle's winding agrees with its normals
// (counter-clockwise about the outward normal), and the normals point away from the centre.
TEST_P(MeshShapes, WindingAndNormalsFaceOutwards) {
    const MeshData m = GetParam().build();
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
    int degenerate = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The length of this cross product is twice the triangle's area, and its direction follows
        // the winding. Near zero length there is no usable direction, so such triangles are
        // counted and skipped.
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        if (face.Magnitude() < 1e-7f) {
            ++degenerate;  // pole triangles of revolved shapes collapse to a line
            continue;
        }
        const Vector3 centroid = (a.position + b.position + c.position) * (1.0f / 3.0f);
        // The sum is left unnormalised because only the sign of the dot products matters.
        const Vector3 normal = (a.normal + b.normal + c.normal);
        ASSERT_GT(Vector3::Dot(face, normal), 0) << GetParam().name << " triangle " << t / 3;
        // On the inner side of a ring, outward normals point towards the centre, so this check
        // would fail on a correct mesh.
        if (GetParam().starShaped) {
            ASSERT_GE(Vector3::Dot(normal, centroid), -1e-6f) << GetParam().name << " triangle " << t / 3;
        }
    }
    // If every triangle were degenerate, the loop would have skipped them all and checked no
    // winding.
    EXPECT_LT(degenerate, int(m.indices.size() / 3));
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshShapes,
                         ::testing::Values(ShapeCase{"Box", [] { return engine::MeshBuilder::Box(); }},
                                           ShapeCase{"Cylinder", [] { return engine::MeshBuilder::Cylinder(8); }},
                                           ShapeCase{"Sphere", [] { return engine::MeshBuilder::Sphere(12, 6); }},
                                           ShapeCase{"CapsuleTall", [] { return engine::MeshBuilder::Capsule(3.0f, 12, 4); }},
                                           ShapeCase{"CapsuleRound", [] { return engine::MeshBuilder::Capsule(1.0f); }},
                                           ShapeCase{"CapsuleTooShort", [] { return engine::MeshBuilder::Capsule(0.2f); }},
                                           ShapeCase{"RoundedBox", [] { return engine::MeshBuilder::RoundedBox(0.15f); }},
                                           ShapeCase{"Wedge", [] { return engine::MeshBuilder::Wedge(); }},
                                           ShapeCase{"Ring", [] { return engine::MeshBuilder::Ring(0.2f, 12, 8); }, false},
                                           ShapeCase{"Cone", [] { return engine::MeshBuilder::Cone(8); }}),
                         [](const auto& info) { return info.param.name; });

// Once scaled back to its height, a capsule's caps are round: the cap normals of the squeezed
// mesh become the true sphere normals.
TEST(MeshBuilder, CapsuleCapsStayRoundWhenScaledToItsHeight) {
    const float ratio = 3;
    const MeshData m = engine::MeshBuilder::Capsule(ratio, 12, 4);
    // With ratio 3 the scaled capsule is 3 high and 1 wide, so the cap centres lie at y = 1 and y
    // = -1, and the tips at 1.5 and -1.5.
    const float capCentre = 0.5f * (ratio - 1);
    for (const auto& v : m.vertices) {
        const Vector3 p{v.position.x, v.position.y * ratio, v.position.z};
        // Skips vertices on the straight side between the cap centres. The margin keeps the ring
        // where side and cap meet in the check.
        if (std::fabs(p.y) < capCentre - 1e-4f) continue;
        const Vector3 fromCentre = p - Vector3{0, p.y > 0 ? capCentre : -capCentre, 0};
        EXPECT_NEAR(fromCentre.Magnitude(), 0.5f, 1e-4f);
        // Positions are multiplied by the ratio in y, so normals are divided by it and normalised
        // again. Scaling them like positions would tilt them off the surface.
        const Vector3 scaledNormal = Vector3{v.normal.x, v.normal.y / ratio, v.normal.z}.Normalized();
        EXPECT_GT(Vector3::Dot(scaledNormal, fromCentre.Normalized()), 0.999f);
    }
}

TEST(MeshBuilder, RefusesTooFewSegments) {
    EXPECT_THROW(engine::MeshBuilder::Cylinder(2), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::Sphere(2, 4), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::Sphere(8, 1), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::Ring(0.2f, 2, 8), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::Ring(0.7f), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::Cone(2), engine::ArgumentError);
    EXPECT_THROW(engine::MeshBuilder::RoundedBox(0.5f), engine::ArgumentError);
}

}  // namespace
