// Agents steer around a body the crowd does not move (the player), and forget it once it goes.
#include "engine/nav/NavMovingObstacle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTestScene.h"

using namespace engine;
using namespace nav_test;

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct Walk {
    const char* name;
    bool body;          // a body stands on the agent's straight line
    bool bodyGoes;      // ... and is destroyed before the agent sets off
    Vector3 bodyAt;
    float minDistance;  // closest the agent's centre may come to the body's
    float maxDistance;  // ... and must come (a body far away is walked past)
};

class NavMovingObstacleTest : public ::testing::TestWithParam<Walk> {};

TEST_P(NavMovingObstacleTest, AgentKeepsClearOfTheBody) {
    const Walk& c = GetParam();
    Scene scene;
    auto& nav = BuildWorld(scene, {});
    GameObject& walker = scene.CreateObject("Walker");
    walker.GetTransform().SetPosition({-6, 0, 0});
    auto& agent = walker.AddComponent<NavMeshAgent>();
    agent.SetStoppingDistance(0.3f);
    GameObject* body = nullptr;
    if (c.body) {
        body = &scene.CreateObject("Player");
        body->GetTransform().SetPosition(c.bodyAt);
        body->AddComponent<NavMovingObstacle>().SetRadius(0.4f);
    }
    scene.Step(kDt);
    if (c.bodyGoes && body) {
        scene.Destroy(*body);
        scene.Step(kDt);
    }
    EXPECT_EQ(nav.AgentCount(), 1);  // a body is no agent
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    float nearest = 1e9f;
    bool arrived = false;
    for (int i = 0; i < 900 && !arrived; ++i) {
        scene.Step(kDt);
        const Vector3 p = walker.GetTransform().Position();
        nearest = std::min(nearest, Vector3::Distance({p.x, 0, p.z}, {c.bodyAt.x, 0, c.bodyAt.z}));
        arrived = !agent.PathPending() && agent.RemainingDistance() <= agent.StoppingDistance() && agent.Velocity().IsZero();
    }
    EXPECT_TRUE(arrived);
    EXPECT_GE(nearest, c.minDistance);
    EXPECT_LE(nearest, c.maxDistance);
    if (body && !c.bodyGoes) {
        EXPECT_TRUE(body->GetComponent<NavMovingObstacle>()->IsOnNavMesh());
        EXPECT_LT(Vector3::Distance(body->GetTransform().Position(), c.bodyAt), 1e-4f);  // never moved by the crowd
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavMovingObstacleTest,
                         ::testing::Values(Walk{"BodyInTheWay", true, false, {0, 0, 0}, 0.75f, 1.6f},
                                           Walk{"NoBody", false, false, {0, 0, 0}, 0, 0.2f},
                                           Walk{"BodyDestroyed", true, true, {0, 0, 0}, 0, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMovingObstacle, RefusesABadSize) {
    Scene scene;
    auto& body = scene.CreateObject("Player").AddComponent<NavMovingObstacle>();
    EXPECT_THROW(body.SetRadius(0), ArgumentError);
    EXPECT_THROW(body.SetHeight(-1), ArgumentError);
}

}  // namespace
