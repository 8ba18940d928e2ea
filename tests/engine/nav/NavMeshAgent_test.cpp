// Agents walking the mesh in the Navigation stage: requests, pending paths, remaining distance,
// stopping and warps as the game's movers read them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavShapes.h"
#include "engine/nav/NavTestScene.h"

using namespace engine;
using namespace nav_test;

namespace {

// Thirty steps make one simulated second, so the frame counts below read as times: 900 frames are
// 30 seconds.
constexpr float kDt = 1.0f / 30.0f;

// Gives each test its own scene holding one wall, kWall, between the usual start at x = -5 and the
// goal at x = 5. Tests place agents with MakeAgent, request a goal, then drive time by stepping
// the scene; nothing moves between steps.
class NavAgentTest : public ::testing::Test {
protected:
    NavMeshAgent& MakeAgent(Vector3 at, const std::string& name = "Agent") {
        GameObject& o = scene.CreateObject(name);
        // The position is set before the component is added, so the agent first exists at its
        // intended spot and not at the object's default one.
        o.GetTransform().SetPosition(at);
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.SetStoppingDistance(0.3f);
        return agent;
    }
    // Steps until `done` holds or `frames` run out; true when it held.
    bool StepUntil(const std::function<bool()>& done, int frames = 900, const std::function<void()>& each = {}) {
        for (int i = 0; i < frames; ++i) {
            // The step comes before the check, so a condition that already holds on entry still
            // costs one frame, and a request made just before has been through a navigation stage
            // when it is judged.
            scene.Step(kDt);
            if (each) each();
            if (done()) return true;
        }
        return false;
    }
    // All three parts matter: a pending path has no usable distance yet, and an agent can be
    // within stopping distance while still braking. An agent without a path reports distance 0 and
    // also passes, so tests assert that SetDestination succeeded before waiting on this.
    static bool Arrived(const NavMeshAgent& a) {
        return !a.PathPending() && a.RemainingDistance() <= a.StoppingDistance() && a.Velocity().IsZero();
    }

    // The scene must stay declared above the navigation reference, because members initialize in
    // declaration order and BuildWorld needs a constructed scene.
    Scene scene;
    NavigationWorld& nav = BuildWorld(scene, {kWall});
};

}  // namespace

TEST_F(NavAgentTest, WalksAroundTheObstacleAndStopsWithinStoppingDistance) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    const Vector3 goal{5, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    // Starts far above any real distance so the first frame's reading replaces it; the per-step
    // callback then keeps the smallest gap to the wall over the whole walk, not just at its end.
    float nearest = 1e9f;
    const bool arrived = StepUntil([&] { return Arrived(agent); }, 900,
                                   [&] { nearest = std::min(nearest, FootprintDistance(kWall, agent.GetTransform().Position())); });
    ASSERT_TRUE(arrived);
    EXPECT_GT(nearest, agent.Radius() * 0.6f);  // the body never overlaps the wall
    EXPECT_LE(agent.RemainingDistance(), agent.StoppingDistance());
    EXPECT_LE(Vector3::Distance(agent.GetTransform().Position(), goal), agent.StoppingDistance() + 0.05f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);

    // One more second of stepping shows that the arrival is stable, with no creeping or jitter
    // around the goal.
    const Vector3 stoppedAt = agent.GetTransform().Position();
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero);
    EXPECT_LT(Vector3::Distance(agent.GetTransform().Position(), stoppedAt), 1e-3f);
}

TEST_F(NavAgentTest, PathIsPendingOnlyUntilTheNextNavigationStage) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    EXPECT_FALSE(agent.PathPending());
    EXPECT_FALSE(agent.HasPath());
    // No request reads as 0 while a pending one reads as infinite. A mover that compares the
    // distance with its stopping distance therefore doesn't mistake a path still being planned for
    // an arrival.
    EXPECT_EQ(agent.RemainingDistance(), 0);
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
    scene.Step(kDt);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    // Around the wall: longer than the straight 10 units.
    EXPECT_GT(agent.RemainingDistance(), 10.5f);
    EXPECT_LT(agent.RemainingDistance(), 14.0f);
    scene.Step(kDt);
    EXPECT_FALSE(agent.PathPending());

    // A new destination mid-walk is pending again, for one stage.
    ASSERT_TRUE(agent.SetDestination({-5, 0, 6}));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());  // the old path is still walked until the new one is known
    scene.Step(kDt);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_LT(Vector3::Distance(agent.Destination(), {-5, 0, 6}), 0.05f);
}

TEST_F(NavAgentTest, RemainingDistanceFollowsThePathAsTheAgentWalks) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -6});
    ASSERT_TRUE(agent.SetDestination({5, 0, -6}));
    scene.Step(kDt);
    EXPECT_NEAR(agent.RemainingDistance(), 10, 0.2f);  // open floor: the straight line
    float previous = agent.RemainingDistance();
    for (int i = 0; i < 30; ++i) {
        scene.Step(kDt);
        EXPECT_LE(agent.RemainingDistance(), previous + 1e-3f);
        previous = agent.RemainingDistance();
    }
    // At the default speed of about 3.5 a second of walking takes roughly 3 units off the 10, so
    // staying above 9 would mean the agent hardly moved.
    EXPECT_LT(previous, 9.0f);
    EXPECT_NEAR(previous, Vector3::Distance(agent.GetTransform().Position(), {5, 0, -6}), 0.05f);
}

TEST_F(NavAgentTest, UnreachableDestinationWalksToTheNearestPoint) {
    // A separate scene is needed because the fixture's world has the wall, which can be walked
    // around, while this one is cut in two. Only this scene is stepped here.
    Scene split;
    BuildWorld(split, {kSplitter});
    GameObject& o = split.CreateObject("Agent");
    o.GetTransform().SetPosition({-5, 0, 2});
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.SetStoppingDistance(0.2f);
    ASSERT_TRUE(agent.SetDestination({5, 0, 2}));
    split.Step(kDt);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(agent.HasPath());
    // After planning, Destination reports the reachable end of the partial path and not the
    // requested x = 5: it stays on the agent's side of the split, at about the same z.
    const Vector3 end = agent.Destination();
    EXPECT_LT(end.x, -0.5f);
    EXPECT_NEAR(end.z, 2, 0.3f);
    for (int i = 0; i < 300 && !Arrived(agent); ++i) split.Step(kDt);
    EXPECT_TRUE(Arrived(agent));
    EXPECT_LT(o.GetTransform().Position().x, -0.5f);
    EXPECT_LE(Vector3::Distance(o.GetTransform().Position(), end), 0.25f);
}

TEST_F(NavAgentTest, DestinationFarFromTheMeshIsRefused) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    // Being refused is an ordinary false result, with nothing left pending. The later request at
    // height 30 sits straight above a reachable point, so height counts in deciding what is too
    // far.
    EXPECT_FALSE(agent.SetDestination({40, 0, 0}));
    EXPECT_FALSE(agent.PathPending());
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    scene.Step(kDt);
    // A refused request leaves the current path alone.
    EXPECT_FALSE(agent.SetDestination({5, 30, 0}));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_LT(Vector3::Distance(agent.Destination(), {5, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, AgentOffTheMeshCannotTakeADestination) {
    NavMeshAgent& agent = MakeAgent({60, 0, 60});
    scene.Step(kDt);
    EXPECT_FALSE(agent.IsOnNavMesh());
    // The capture has to exist before the refused call so that it sees the logged error.
    LogCapture log;
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetDestination"));
    // Brought onto the mesh, it is placed in the next stage.
    agent.GetTransform().SetPosition({-5, 0, 0});
    scene.Step(kDt);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({5, 0, 0}));
}

TEST_F(NavAgentTest, InactiveAgentRefusesDestinations) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    agent.SetEnabled(false);
    LogCapture log;
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetDestination"));
    // The agent is still disabled here, where a finite goal only returns false. The throw shows
    // that arguments are checked before the agent's state.
    EXPECT_THROW(agent.SetDestination({NAN, 0, 0}), ArgumentError);
}

// Every way an agent can leave the crowd mid-walk; the others must walk on untouched.
struct LeaveCase {
    // The name becomes the suffix of the generated test, and destroyed says whether a Ref to the
    // agent must read null afterwards.
    const char* name;
    std::function<void(Scene&, NavMeshAgent&)> leave;
    bool destroyed;
};

class NavAgentLeaves : public NavAgentTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(NavAgentLeaves, MidWalkIsSafeForItAndTheOthers) {
    NavMeshAgent& leaving = MakeAgent({-5, 0, -1}, "Leaving");
    NavMeshAgent& a = MakeAgent({-5, 0, 1}, "A");
    NavMeshAgent& b = MakeAgent({-5, 0, 7}, "B");
    ASSERT_TRUE(leaving.SetDestination({5, 0, -1}));
    ASSERT_TRUE(a.SetDestination({5, 0, 1}));
    ASSERT_TRUE(b.SetDestination({5, 0, 7}));
    // Twenty frames are two thirds of a second, at most a few units into a 10 unit walk, so all
    // three agents are still moving when one leaves.
    for (int i = 0; i < 20; ++i) scene.Step(kDt);
    ASSERT_EQ(nav.AgentCount(), 3);

    // The Ref and the position are taken before the agent leaves, because in the destroying cases
    // the plain reference must not be used afterwards. The Ref then tells whether the component
    // still exists.
    Ref<NavMeshAgent> ref(&leaving);
    const Vector3 leftAt = leaving.GetTransform().Position();
    GetParam().leave(scene, leaving);
    ASSERT_TRUE(StepUntil([&] { return Arrived(a) && Arrived(b); }));
    EXPECT_EQ(nav.AgentCount(), 2);
    EXPECT_EQ(ref.Get() == nullptr, GetParam().destroyed);
    if (NavMeshAgent* still = ref.Get()) {
        EXPECT_FALSE(still->HasPath());
        EXPECT_EQ(still->Velocity(), Vector3::Zero);
        EXPECT_EQ(still->GetTransform().Position(), leftAt);  // nobody moves it any more
    }
}

// Disabling or deactivating keeps the component alive, so its cleared path and frozen position can
// be checked; the two destroying cases end with a null Ref instead. The lambda's names must be
// unique and free of spaces for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Ways, NavAgentLeaves,
    ::testing::Values(LeaveCase{"Disabled", [](Scene&, NavMeshAgent& a) { a.SetEnabled(false); }, false},
                      LeaveCase{"Deactivated", [](Scene&, NavMeshAgent& a) { a.GetGameObject().SetActive(false); }, false},
                      LeaveCase{"ObjectDestroyed", [](Scene& s, NavMeshAgent& a) { s.Destroy(a.GetGameObject()); }, true},
                      LeaveCase{"ComponentDestroyed", [](Scene& s, NavMeshAgent& a) { s.Destroy(a); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, ReEnabledAgentStartsWithoutAPath) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    // No step runs between the two calls, so leaving and rejoining within one frame must still
    // drop the old path.
    agent.SetEnabled(false);
    agent.SetEnabled(true);
    scene.Step(kDt);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0);
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }));
}

TEST_F(NavAgentTest, UpdateRotationOffLeavesTheBodyAlone) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -6});
    const Quaternion start = Quaternion::Euler(0, 37, 0);
    agent.GetTransform().SetRotation(start);
    agent.SetUpdateRotation(false);
    ASSERT_TRUE(agent.SetDestination({5, 0, -6}));
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    // The speed check proves the agent was walking, so the unchanged rotation can't come from it
    // standing still.
    EXPECT_GT(agent.Velocity().Magnitude(), 1.0f);
    EXPECT_EQ(agent.GetTransform().Rotation(), start);
}

TEST_F(NavAgentTest, UpdateRotationTurnsTowardsTravelAtAngularSpeed) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -6});
    agent.GetTransform().SetRotation(Quaternion::Euler(0, 270, 0));  // facing away from the goal
    // At 90 degrees a second each frame may turn 3 degrees. Facing the goal takes a half turn, or
    // 60 frames, and the 80 stepped below leave time to settle before the agent nears its goal.
    agent.SetAngularSpeed(90);
    ASSERT_TRUE(agent.SetDestination({5, 0, -6}));
    Quaternion before = agent.GetTransform().Rotation();
    for (int i = 0; i < 20; ++i) {
        scene.Step(kDt);
        const Quaternion now = agent.GetTransform().Rotation();
        EXPECT_LE(Quaternion::Angle(before, now), 90 * kDt + 0.01f);
        before = now;
    }
    for (int i = 0; i < 60; ++i) scene.Step(kDt);
    const Vector3 forward = agent.GetTransform().Forward();
    EXPECT_LT(Vector3::Angle(forward, Vector3::Right), 5.0f);
}

TEST_F(NavAgentTest, MovingTheTransformCountsAsAWarp) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    // Writes the transform directly, without telling the agent. The next stage has to notice the
    // jump, take over the new position and keep the destination, rather than pull the body back.
    agent.GetTransform().SetPosition({3, 0, 8});
    scene.Step(kDt);
    EXPECT_LT(Vector3::Distance(agent.GetTransform().Position(), {3, 0, 8}), 0.3f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }));
    EXPECT_LE(Vector3::Distance(agent.GetTransform().Position(), {5, 0, 0}), 0.35f);
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndPlansAgain) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    ASSERT_TRUE(agent.Warp({4, 0, -7}));
    EXPECT_LT(Vector3::Distance(agent.GetTransform().Position(), {4, 0, -7}), 0.01f);
    EXPECT_TRUE(agent.PathPending());
    scene.Step(kDt);
    EXPECT_FALSE(agent.PathPending());
    // The straight line is the square root of 1 + 49, about 7.07; the tolerance covers the bit
    // walked during the step.
    EXPECT_NEAR(agent.RemainingDistance(), Vector3::Distance({4, 0, -7}, {5, 0, 0}), 0.3f);
    // A refused warp must not cost the agent its path, which is why it is still expected to arrive
    // afterwards.
    EXPECT_FALSE(agent.Warp({40, 0, 0}));
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }));
}

TEST_F(NavAgentTest, ResetPathBrakesToAStandstill) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -6});
    ASSERT_TRUE(agent.SetDestination({5, 0, -6}));
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    // The path goes at once but the speed does not: the agent gets up to 60 frames to brake. With
    // no path left, Destination reads as the agent's own position.
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.RemainingDistance(), 0);
    EXPECT_TRUE(StepUntil([&] { return agent.Velocity().IsZero(); }, 60));
    EXPECT_LT(agent.GetTransform().Position().x, 4.0f);
    EXPECT_EQ(agent.Destination(), agent.GetTransform().Position());
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsPathAndWalksOnWhenReleased) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    for (int i = 0; i < 20; ++i) scene.Step(kDt);
    // Unlike ResetPath, stopping only holds the agent: path and remaining distance survive, and
    // releasing it needs no new request.
    agent.SetIsStopped(true);
    ASSERT_TRUE(StepUntil([&] { return agent.Velocity().IsZero(); }, 60));
    const Vector3 heldAt = agent.GetTransform().Position();
    for (int i = 0; i < 20; ++i) scene.Step(kDt);
    EXPECT_LT(Vector3::Distance(agent.GetTransform().Position(), heldAt), 1e-3f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_GT(agent.RemainingDistance(), 3.0f);
    agent.SetIsStopped(false);
    EXPECT_TRUE(StepUntil([&] { return Arrived(agent); }));
}

TEST_F(NavAgentTest, AgentPushedOffItsGoalWalksBack) {
    NavMeshAgent& agent = MakeAgent({-5, 0, -6});
    ASSERT_TRUE(agent.SetDestination({-3, 0, -6}));
    ASSERT_TRUE(StepUntil([&] { return Arrived(agent); }));
    NavMeshAgent& pusher = MakeAgent({-6, 0, -6}, "Pusher");
    // The pusher starts behind the agent and wants the same spot, so it has to press against an
    // agent that has already arrived.
    ASSERT_TRUE(pusher.SetDestination({-3, 0, -6}));  // the same spot
    for (int i = 0; i < 200; ++i) scene.Step(kDt);
    // Both crowd around the goal instead of one standing on the other.
    EXPECT_GT(Vector3::Distance(agent.GetTransform().Position(), pusher.GetTransform().Position()), 0.6f);
    // The agent may be displaced, but has to stay near its goal and not be shoved along.
    EXPECT_LT(Vector3::Distance(agent.GetTransform().Position(), {-3, 0, -6}), 1.5f);
}

TEST_F(NavAgentTest, CrowdGrowsWithTheAgentsAndKeepsThemWalking) {
    std::vector<NavMeshAgent*> agents;
    auto add = [&](int i) {
        // Lanes 2 units apart, the later ones crossing behind the wall.
        const float x = 2.0f * float(i % 4), z = -9.0f + 2.0f * float(i / 4);
        // Four agents share a row and each walks 12 units in x. For i = 5 that is a start at (-7,
        // -7) and a goal at (5, -7) in x and z.
        NavMeshAgent& a = MakeAgent({-9.0f + x, 0, z}, "A" + std::to_string(i));
        a.SetDestination({3.0f + x, 0, z});
        agents.push_back(&a);
    };
    for (int i = 0; i < 6; ++i) add(i);
    for (int i = 0; i < 10; ++i) scene.Step(kDt);
    const int before = nav.CrowdCapacity();
    // Fourteen more agents join while the first six are walking, which forces the crowd to grow
    // mid-walk. After a single stage nobody may be left pending, neither newcomers nor those
    // already under way.
    for (int i = 6; i < 20; ++i) add(i);
    scene.Step(kDt);
    EXPECT_GE(nav.CrowdCapacity(), 20);
    EXPECT_GT(nav.CrowdCapacity(), before);
    for (NavMeshAgent* a : agents) EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(StepUntil([&] {
        for (NavMeshAgent* a : agents)
            if (!Arrived(*a)) return false;
        return true;
    }, 1500));
}

TEST_F(NavAgentTest, MeshRebuiltMidWalkKeepsTheDestination) {
    Scene s;
    GameObject* shelf = nullptr;
    s.Load([&](Scene& sc) {
        sc.CreateObject("Floor").AddComponent<NavSurface>().SetSize({20, 0, 20});
        shelf = &sc.CreateObject("Shelf");
        shelf->GetTransform().SetPosition({0, 1, 0});
        shelf->AddComponent<NavObstacle>().SetSize({2, 2, 6});
    });
    GameObject& o = s.CreateObject("Agent");
    o.GetTransform().SetPosition({-5, 0, 0});
    auto& agent = o.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));  // builds the mesh on first use
    s.Step(kDt);
    const float around = agent.RemainingDistance();
    EXPECT_GT(around, 10.5f);
    // Hiding the shelf takes its obstacle out of the mesh. The one step that follows must both
    // rebuild the mesh and replan the walk, without a new request.
    shelf->SetActive(false);
    s.Step(kDt);
    EXPECT_FALSE(s.Service<NavigationWorld>().IsDirty());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    // One frame of walking covers only about 0.12 units, so a drop of more than 0.5 has to come
    // from a shorter route.
    EXPECT_LT(agent.RemainingDistance(), around - 0.5f);
    for (int i = 0; i < 600 && !Arrived(agent); ++i) s.Step(kDt);
    EXPECT_TRUE(Arrived(agent));
}

TEST_F(NavAgentTest, SettersRejectBadValues) {
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    EXPECT_THROW(agent.SetSpeed(-1), ArgumentError);
    EXPECT_THROW(agent.SetAcceleration(NAN), ArgumentError);
    // Zero is already refused for the radius, while speed and stopping distance are tested with
    // negative values. NaN and infinite input must throw too.
    EXPECT_THROW(agent.SetRadius(0), ArgumentError);
    EXPECT_THROW(agent.SetStoppingDistance(-0.1f), ArgumentError);
    EXPECT_THROW(agent.Warp({0, INFINITY, 0}), ArgumentError);
}

TEST_F(NavAgentTest, SpeedChangeMidWalkTakesEffect) {
    NavMeshAgent& agent = MakeAgent({-8, 0, -6});
    ASSERT_TRUE(agent.SetDestination({8, 0, -6}));
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    // This is the default speed, as no test code has set one. The 16 unit lane is long enough that
    // neither reading falls into the braking near the goal.
    EXPECT_NEAR(agent.Velocity().Magnitude(), 3.5f, 0.2f);
    agent.SetSpeed(1.0f);
    for (int i = 0; i < 30; ++i) scene.Step(kDt);
    EXPECT_NEAR(agent.Velocity().Magnitude(), 1.0f, 0.1f);
}

// Walking agents are asked for their destination every frame: the same one (within a
// millimetre) keeps the path as it is, a different one is planned in the next stage.
TEST_F(NavAgentTest, RequestingTheDestinationAgainKeepsThePathAChangedOneReplans) {
    // The replans flag is the expected outcome right after the second request: pending with an
    // infinite distance, or neither. The millimetre row's offset is about 0.64 mm long.
    struct Row {
        const char* name;
        Vector3 offset;
        bool replans;
    };
    const Row rows[] = {
        {"same point", {0, 0, 0}, false},
        {"within a millimetre", {0.0004f, 0, -0.0005f}, false},
        {"half a metre off", {0, 0, 0.5f}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scene for each row keeps one row's path and position from affecting the next.
        Scene s;
        BuildWorld(s, {kWall});
        GameObject& o = s.CreateObject("Agent");
        o.GetTransform().SetPosition({-5, 0, 0});
        auto& agent = o.AddComponent<NavMeshAgent>();
        const Vector3 goal{5, 0, 0};
        ASSERT_TRUE(agent.SetDestination(goal));
        for (int i = 0; i < 20; ++i) s.Step(kDt);
        ASSERT_TRUE(agent.HasPath());
        const float remaining = agent.RemainingDistance();
        const Vector3 end = agent.Destination();

        ASSERT_TRUE(agent.SetDestination(goal + row.offset));
        EXPECT_EQ(agent.PathPending(), row.replans);
        EXPECT_EQ(std::isinf(agent.RemainingDistance()), row.replans);
        if (!row.replans) {
            // Exact equality is fair because no step has run since the values were read, so an
            // ignored request must leave them as they were.
            EXPECT_EQ(agent.RemainingDistance(), remaining);
            EXPECT_EQ(agent.Destination(), end);
        }
        s.Step(kDt);
        EXPECT_FALSE(agent.PathPending());
        EXPECT_LT(Vector3::Distance(agent.Destination(), goal + row.offset), 0.1f);
        // Asked every frame, it still arrives.
        bool arrived = false;
        for (int i = 0; i < 900 && !arrived; ++i) {
            agent.SetDestination(goal + row.offset);
            s.Step(kDt);
            // This agent isn't made by MakeAgent and so lacks its 0.3 stopping distance; arrival
            // is judged by a fixed 0.05 instead. The request is repeated before each step, so the
            // stage must clear any pending state in that same frame.
            arrived = !agent.PathPending() && agent.RemainingDistance() <= 0.05f && agent.Velocity().IsZero();
        }
        EXPECT_TRUE(arrived);
    }
}
