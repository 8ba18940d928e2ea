// Baking the mesh from boxes and components, and the path queries for callers that are not agents.
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavShapes.h"
#include "engine/nav/NavTestScene.h"

using namespace engine;
using namespace nav_test;

namespace {

// Sums the straight segments between corners. The loop starts at 1, so an empty path or a single
// corner gives 0.
float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

// Smallest footprint distance met along the corner path, sampled every 5 cm.
float Clearance(const NavBox& box, const std::vector<Vector3>& corners) {
    // This start value comes back unchanged when there are fewer than two corners, so callers
    // assert that a path was found before they test its clearance.
    float best = 1e9f;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const float length = Vector3::Distance(corners[i - 1], corners[i]);
        // t runs in metres and is divided by length for Lerp. Two equal corners still give one
        // sample, at t = 0, without dividing by zero.
        for (float t = 0; t <= length; t += 0.05f)
            best = std::min(best, FootprintDistance(box, Vector3::Lerp(corners[i - 1], corners[i], length > 0 ? t / length : 0)));
    }
    return best;
}

}  // namespace

TEST(NavMesh, BuildsFromBoxesAndReportsItsCost) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kWall});
    EXPECT_TRUE(nav.IsBuilt());
    EXPECT_FALSE(nav.IsDirty());
    EXPECT_GT(nav.PolygonCount(), 0);
    EXPECT_GT(nav.LastBuildMilliseconds(), 0.0);
}

TEST(NavMesh, WithoutFloorThereIsNoMeshAndQueriesFail) {
    Scene scene;
    auto& nav = scene.Service<NavigationWorld>();
    // Must exist before Build runs, since the warning is logged there.
    LogCapture log;
    EXPECT_FALSE(nav.Build());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no navigation mesh"));
    // Filled beforehand, so the check below proves that a failed query empties the caller's list.
    std::vector<Vector3> corners{{1, 2, 3}};
    EXPECT_FALSE(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_TRUE(corners.empty());
    Vector3 hit;
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 5, hit));
}

TEST(NavMesh, RejectsBadInput) {
    Scene scene;
    auto& nav = scene.Service<NavigationWorld>();
    NavBuildSettings bad;
    // Only this field differs from the defaults, so the throw is due to it alone.
    bad.cellSize = 0;
    EXPECT_THROW(nav.SetBuildSettings(bad), ArgumentError);
    EXPECT_THROW(nav.AddFloor({{0, 0, 0}, {-1, 0, 1}, 0}), ArgumentError);
    EXPECT_THROW(nav.AddObstacle({{NAN, 0, 0}, {1, 1, 1}, 0}), ArgumentError);
    Vector3 hit;
    // No floor was added, so a valid distance would just return false; a negative one throws
    // instead.
    EXPECT_THROW(nav.SamplePosition({0, 0, 0}, -1, hit), ArgumentError);
}

TEST(NavMesh, SamplePositionKeepsAgentsTheirRadiusFromObstacles) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kWall});
    const float radius = nav.BuildSettings().agentRadius;
    Vector3 hit;
    ASSERT_TRUE(nav.SamplePosition({0.2f, 0, 0.5f}, 3, hit));  // inside the wall
    // The mesh edge follows the cell grid, so up to two cells of the radius may be lost.
    EXPECT_GE(FootprintDistance(kWall, hit), radius - 2 * nav.BuildSettings().cellSize);
    EXPECT_NEAR(hit.y, 0, 0.15f);
    // The point is 0.8 inside the nearest face (1 - 0.2), so a search of 0.5 cannot even leave the
    // wall.
    EXPECT_FALSE(nav.SamplePosition({0.2f, 0, 0.5f}, 0.5f, hit));  // nearest mesh point lies further
    ASSERT_TRUE(nav.SamplePosition({-5, 0.5f, 4}, 1, hit));
    EXPECT_NEAR(hit.x, -5, 1e-3f);
    EXPECT_NEAR(hit.z, 4, 1e-3f);
    // The floor ends at x = 10, 30 short of this point.
    EXPECT_FALSE(nav.SamplePosition({40, 0, 0}, 5, hit));
}

// A long box turned by its yaw blocks where it lies, not where it would lie unturned.
struct YawCase {
    float yaw;
    Vector3 blocked, free;
};

class NavMeshYaw : public ::testing::TestWithParam<YawCase> {};

TEST_P(NavMeshYaw, ObstacleFootprintFollowsYaw) {
    const YawCase c = GetParam();
    Scene scene;
    // Half extents of 3 by 0.3: unturned, the box covers x from -3 to 3 but only a thin strip of
    // z.
    auto& nav = BuildWorld(scene, {{{0, 1, 0}, {3, 1, 0.3f}, c.yaw}});
    Vector3 hit;
    EXPECT_FALSE(nav.SamplePosition(c.blocked, 0.2f, hit));
    EXPECT_TRUE(nav.SamplePosition(c.free, 0.2f, hit));
}

// Yaws 0 and 90 would pass even if the box turned the wrong way. At 45 the two points would swap:
// both lie 2.12 from the centre, one along the long axis (within 3), the other across it.
INSTANTIATE_TEST_SUITE_P(Yaws, NavMeshYaw,
                         ::testing::Values(YawCase{0, {2, 0, 0}, {0, 0, 2}}, YawCase{90, {0, 0, 2}, {2, 0, 0}},
                                           YawCase{45, {1.5f, 0, -1.5f}, {1.5f, 0, 1.5f}}));

TEST(NavMesh, CalculatePathGoesAroundAnObstacle) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kWall});
    std::vector<Vector3> corners;
    // Starts as the opposite of the expected result, so the query itself must set it.
    NavPathStatus status = NavPathStatus::Invalid;
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(Vector3::Distance(corners.front(), {-5, 0, 0}), 0.05f);
    EXPECT_LT(Vector3::Distance(corners.back(), {5, 0, 0}), 0.05f);
    // The straight line measures 10, while the shortest way round the bare wall is 5 + 2 + 5 = 12.
    EXPECT_GT(PathLength(corners), 10.5f);
    EXPECT_GT(Clearance(kWall, corners), 0.3f);
}

TEST(NavMesh, CalculatePathInTheOpenIsStraight) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kWall});
    std::vector<Vector3> corners;
    // At z = -6 the line passes 3 clear of the wall's end at z = -3.
    ASSERT_TRUE(nav.CalculatePath({-5, 0, -6}, {5, 0, -6}, corners));
    EXPECT_EQ(corners.size(), 2u);
    EXPECT_NEAR(PathLength(corners), 10, 0.05f);
}

TEST(NavMesh, UnreachableGoalGivesPartialPathToTheNearestPoint) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kSplitter});
    std::vector<Vector3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
    // A partial path also returns true; only the status tells the caller that the goal was not
    // reached.
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 2}, {5, 0, 2}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Partial);
    const Vector3 end = corners.back();
    EXPECT_LT(end.x, -0.5f);  // stays on the start's side of the wall
    EXPECT_GT(end.x, -1.5f);  // as close to the goal as that side allows
    EXPECT_NEAR(end.z, 2, 0.3f);
}

TEST(NavMesh, PointsFarFromTheMeshGiveNoPath) {
    Scene scene;
    auto& nav = BuildWorld(scene, {kWall});
    std::vector<Vector3> corners;
    // Starts as Complete here, so Invalid must have been written by the failing query.
    NavPathStatus status = NavPathStatus::Complete;
    EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {50, 0, 0}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Invalid);
    EXPECT_FALSE(nav.CalculatePath({-5, 20, 0}, {5, 0, 0}, corners));
}

TEST(NavMesh, ComponentsShapeTheMeshAndRebuildWhenSwitched) {
    Scene scene;
    GameObject* wall = nullptr;
    scene.Load([&](Scene& s) {
        GameObject& floor = s.CreateObject("Floor");
        // Half of the 0.1 thickness below zero, which puts the walkable top at y = 0.
        floor.GetTransform().SetPosition({0, -0.05f, 0});
        floor.AddComponent<NavSurface>().SetSize({20, 0.1f, 20});
        wall = &s.CreateObject("Shelf");
        wall->GetTransform().SetPosition({0, 1, 0});
        // Gives half extents of 1, 1 and 3, the same box as kWall, so Clearance can measure
        // against that constant.
        wall->GetTransform().SetLocalScale({2, 2, 6});
        wall->AddComponent<NavObstacle>();  // unit box, scaled by the transform
    });
    auto& nav = scene.Service<NavigationWorld>();
    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));  // builds on first use
    EXPECT_TRUE(nav.IsBuilt());
    EXPECT_GT(Clearance(kWall, corners), 0.3f);

    wall->SetActive(false);
    EXPECT_TRUE(nav.IsDirty());
    // No explicit Build: the query finds the mesh dirty and rebuilds it first.
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    EXPECT_EQ(corners.size(), 2u);

    wall->SetActive(true);
    wall->GetComponent<NavObstacle>()->SetSize({1, 1, 0.1f});  // now 2 x 0.6: a short wall
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // The old wall would force at least 12, so this shows that the new size is in use; the lower
    // bound shows that the wall still blocks the straight line of 10.
    EXPECT_LT(PathLength(corners), 10.8f);
    EXPECT_GT(PathLength(corners), 10.05f);
}

TEST(NavMesh, TwoFloorsJoinIntoOneWalkableArea) {
    Scene scene;
    auto& nav = scene.Service<NavigationWorld>();
    // The floors cover x from -10 to 0 and from 0 to 10, sharing only the edge at x = 0.
    nav.AddFloor({{-5, 0, 0}, {5, 0, 2}, 0});
    nav.AddFloor({{5, 0, 0}, {5, 0, 2}, 0});
    ASSERT_TRUE(nav.Build());
    std::vector<Vector3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
    ASSERT_TRUE(nav.CalculatePath({-8, 0, 0}, {8, 0, 0}, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Complete);
    // From -8 to 8 is 16, so crossing the seam adds no detour.
    EXPECT_NEAR(PathLength(corners), 16, 0.1f);
}
