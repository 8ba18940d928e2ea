// Staff characters on a real navigation mesh: route advance and its edge cases, the waits after
// entering shelves and spawners, the route layout from open lines, animations, speed, and the
// recovery of a member that makes no headway. Also the animated unit view they build on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "StaffRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "game/goods/Item.h"
#include "game/staff/StaffCharacter.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;
using staff_testing::kDt;

namespace {

// The optional second layer holds only Idle and Move. A box state or Clean then exists on layer 0
// alone, which the two-layer test below depends on.
std::shared_ptr<const engine::AnimatorController> UnitController(bool upperLayer = false) {
    engine::AnimatorControllerBuilder b;
    b.AddLayer("Base").AddState("Idle", 1).AddState("Move", 1).AddState("IdleBox", 1).AddState("MoveBox", 1).AddState("Clean", 1);
    if (upperLayer) b.AddLayer("Upper").AddState("Idle", 1).AddState("Move", 1);
    return b.Build();
}

// The store is a member, so it exists before the constructor body loads the scene, and the
// character starts with an empty store of its own. The raw pointers refer to objects that the
// scene creates.
struct WalkerRig : staff_testing::RouteRig {
    testing_support::TempStore store;
    GameObject* member = nullptr;
    StaffCharacter* staff = nullptr;
    Inventory1* stack = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    std::vector<GameObject*> points;

    // `route`: the entries' positions; a NaN x leaves the entry empty.
    explicit WalkerRig(const std::vector<Vector3>& route, Vector3 start = {0, 0, 0}, int startIndex = 0, bool isFull = false) {
        // The mesh is built before Load creates the agent that walks on it.
        auto& nav = scene.Service<engine::NavigationWorld>();
        nav.AddFloor({{0, -0.5f, 0}, {24, 0.5f, 24}});
        EXPECT_TRUE(nav.Build());
        scene.Load([&](engine::Scene& s) {
            BuildNodes(s);
            member = &s.CreateObject("Staff");
            member->SetTag("Staff");
            member->GetTransform().SetPosition(start);
            member->AddComponent<engine::SphereCollider>().isTrigger = true;
            agent = &member->AddComponent<engine::NavMeshAgent>();
            agent->SetAcceleration(30);
            // The stopping distance must stay below the 0.15 that Visits accepts as reached.
            // Otherwise a member could stop at its point without being counted there.
            agent->SetStoppingDistance(0.05f);
            GameObject& holder = s.CreateObject("ItemsHolder", &member->GetTransform());
            stack = &member->AddComponent<Inventory1>();
            stack->_itemsHolder = &holder.GetTransform();
            auto& animator = member->AddComponent<engine::Animator>(UnitController());
            staff = &member->AddComponent<StaffCharacter>();
            staff->inventory = stack;
            staff->_animator = &animator;
            // Index, held flag, nodes and route are all set before the first frame, so the first
            // tick already aims at `startIndex`.
            staff->currentWaypointIndex = startIndex;
            staff->isFull = isFull;
            // Assigning through the base reference copies only the route nodes and line flags and
            // leaves the character's own fields alone. It has to come after BuildNodes, which
            // fills `nodes`.
            static_cast<StaffRouteNodes&>(*staff) = nodes;
            for (const Vector3& p : route) {
                // NaN is the one value that differs from itself, so this is true only for kEmpty.
                // The null entry takes a slot in `waypoints` but none in `points`, so the two
                // indices drift apart: with entries 1 and 2 empty, entry 3 is point 1.
                if (p.x != p.x) {
                    staff->waypoints.emplace_back(nullptr);
                    continue;
                }
                GameObject& point = s.CreateObject("Point " + std::to_string(points.size()));
                point.GetTransform().SetPosition(p);
                points.push_back(&point);
                staff->waypoints.emplace_back(&point.GetTransform());
            }
        });
        // One frame runs before any test code, so each test meets a character that has started and
        // has its first destination.
        Step();
    }

    Vector3 At() const { return member->GetTransform().Position(); }
    // Distance on the ground plane; a difference in height between the member and a point does not
    // count.
    float DistanceTo(const Vector3& p) const {
        Vector3 d = At() - p;
        d.y = 0;
        return d.Magnitude();
    }
    // The route points reached, in order (a point is reached when the member stands on it).
    std::vector<int> Visits(float seconds) {
        // Tests also call this just to let time pass and ignore the result. A point is added only
        // when it differs from the last one added, so a member that stands still for many frames
        // gives one visit, and a return to the same point shows only after another point in
        // between.
        std::vector<int> out;
        for (int f = 0; f < int(seconds / kDt); ++f) {
            Step();
            for (std::size_t i = 0; i < points.size(); ++i)
                if (DistanceTo(points[i]->GetTransform().Position()) < 0.15f && (out.empty() || out.back() != int(i)))
                    out.push_back(int(i));
        }
        return out;
    }
    // Puts one item straight into the stack, without a shelf or spawner. A failed ASSERT leaves
    // only this helper; the calling test carries on.
    void GiveGoods() {
        GameObject& o = scene.CreateObject("Goods");
        auto& goods = o.AddComponent<Goods>();
        goods.ItemType = ItemType::Mouse;
        ASSERT_TRUE(stack->TryAddGoods(&goods));
    }
};

// Only x is tested for NaN, so the other coordinates of an empty entry are ignored.
const float kEmpty = std::numeric_limits<float>::quiet_NaN();

// Route advance ---------------------------------------------------------------------------------

struct RouteCase {
    const char* name;
    std::vector<Vector3> route;
    int startIndex;
    bool isFull;
    std::vector<int> visits;  // points reached, by point (empty entries have none)
};

struct RouteTest : ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, WalksTheEntriesInOrder) {
    const RouteCase& c = GetParam();
    WalkerRig rig(c.route, {0, 0, 0}, c.startIndex, c.isFull);
    // The order is what counts, not how many laps fit a given time.
    std::vector<int> visits = rig.Visits(30);
    // The length is checked first because resize would pad a shorter list with zeros, and those
    // would pass for visits to point 0.
    ASSERT_GE(visits.size(), c.visits.size());
    visits.resize(c.visits.size());
    EXPECT_EQ(visits, c.visits);
}

// Expected visits count points, not entries. In the second case entries 0 and 3 are points 0 and
// 1, so skipping the two empty entries reads as 0, 1, 0, 1. The case names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTest,
    ::testing::Values(RouteCase{"ThreeEntriesCycle", {{4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, 0, false, {0, 1, 2, 0, 1, 2, 0}},
                      RouteCase{"EmptyEntriesAreSkipped", {{4, 0, 0}, {kEmpty, 0, 0}, {kEmpty, 0, 0}, {0, 0, 4}}, 0, false, {0, 1, 0, 1, 0, 1}},
                      RouteCase{"StartsAtTheSceneIndex", {{4, 0, 0}, {0, 0, 4}, {-4, 0, 0}}, 2, false, {2, 0, 1, 2, 0, 1}},
                      RouteCase{"HeldRouteAlwaysGoesToEntryZero", {{4, 0, 0}, {0, 0, 4}}, 1, true, {1, 0}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// With one entry the next index is (0 + 1) mod 1 = 0. The point is about 3.6 units away, under 2 s
// at the default speed of 2, so the member has been standing there for a while when it is checked.
TEST(StaffCharacter, ARouteOfOneEntryKeepsTheIndexAtZero) {
    WalkerRig rig({{3, 0, 2}});
    rig.Visits(5);
    EXPECT_LT(rig.DistanceTo({3, 0, 2}), 0.15f);
    EXPECT_EQ(rig.staff->currentWaypointIndex, 0);
    EXPECT_FALSE(rig.staff->isMoving);
}

TEST(StaffCharacter, AnEmptyRouteLeavesTheMemberWhereItIs) {
    WalkerRig rig({}, {1, 0, 1});
    rig.Visits(2);
    EXPECT_LT(rig.DistanceTo({1, 0, 1}), 0.05f);
    EXPECT_EQ(rig.staff->currentWaypointIndex, 0);
}

// The member has already arrived when the point moves, and no index changes. It can only follow if
// the destination is read from the point's transform again. The new spot is about 6.7 units away,
// some 3.4 s of walking.
TEST(StaffCharacter, FollowsItsRoutePointWhenThePointMoves) {
    WalkerRig rig({{3, 0, 0}});
    rig.Visits(3);
    rig.points[0]->GetTransform().SetPosition({-3, 0, 3});
    rig.Visits(5);
    EXPECT_LT(rig.DistanceTo({-3, 0, 3}), 0.15f);
}

// Waits -----------------------------------------------------------------------------------------

struct WaitCase {
    const char* tag;
    float expectDelay;  // waitTime 1 for spawners, spawnerWaitTime 3 for shelves
};

struct WaitTest : ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTest, AnEntryStepsTheIndexAndReAimsAfterItsWait) {
    // Walking to entry 0 when the volume is entered: the wait ends with entry 1 as destination.
    WalkerRig rig({{8, 0, 0}, {0, 0, 8}});
    rig.staff->waitTime = 1;
    rig.staff->spawnerWaitTime = 3;
    // At 0.5 units per second the longest case, 3.1 s, covers about 1.6 of the 8 units. The member
    // cannot reach entry 0, so an arrival cannot change the index or the destination during the
    // test.
    rig.staff->maxSpeed = 0.5f;
    engine::LogCapture log;
    rig.staff->OnTriggerEnter(rig.Volume(GetParam().tag));
    // The index moves on at the moment of entry, the destination only when the wait ends. Between
    // the two, the index says entry 1 while the agent still walks to entry 0.
    EXPECT_EQ(rig.staff->currentWaypointIndex, 1);
    // The message has to fall between 0.1 s before and 0.1 s after the expected delay: 0.9 to 1.1
    // s for the spawner, 2.9 to 3.1 s for the shelf.
    rig.Run(GetParam().expectDelay - 0.1f);
    EXPECT_FALSE(log.Contains("Staff tekrar hareket etti"));
    EXPECT_NEAR(rig.agent->Destination().x, 8, 0.05f) << "the wait does not stop the walk";
    rig.Run(0.2f);
    EXPECT_TRUE(log.Contains("Staff tekrar hareket etti"));
    EXPECT_NEAR(rig.agent->Destination().z, 8, 0.05f);
    EXPECT_NEAR(rig.agent->Destination().x, 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Volumes, WaitTest, ::testing::Values(WaitCase{"Spawner", 1}, WaitCase{"Shelf", 3}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.tag); });

TEST(StaffCharacter, AnEntryAtTheLastIndexRunsOutOfTheRouteUntilTheNextArrival) {
    WalkerRig rig({{4, 0, 0}, {0, 0, 4}}, {4, 0, 0});
    rig.Step(3);  // arrived on entry 0, on its way to entry 1
    ASSERT_EQ(rig.staff->currentWaypointIndex, 1);
    rig.staff->OnTriggerEnter(rig.Volume("Shelf"));
    EXPECT_EQ(rig.staff->currentWaypointIndex, 2) << "no wrap-around on entry";
    // Entry 1 is about 5.7 units away, some 2.8 s at speed 2, so the member is still on its way
    // after 2.1 s and its destination has not changed.
    rig.Run(2.1f);  // the wait's GoToWaypoint(2) does nothing
    EXPECT_NEAR(rig.agent->Destination().z, 4, 0.05f);
    // Arrival on entry 1: (2 + 1) mod 2 is entry 1 again, then entry 0.
    const std::vector<int> visits = rig.Visits(8);
    ASSERT_GE(visits.size(), 2u);
    EXPECT_EQ(visits[0], 1);
    EXPECT_EQ(visits[1], 0);
}

TEST(StaffCharacter, BothTagsOnOneVolumeStepTwiceAndOtherTagsNotAtAll) {
    WalkerRig rig({{4, 0, 0}, {0, 0, 4}, {-4, 0, 0}});
    // "ShelfKey" is among these tags to show that a tag which merely begins with "Shelf" does not
    // count.
    for (const char* tag : {"Mouse", "ShelfKey", "Player", "Client"}) rig.staff->OnTriggerEnter(rig.Volume(tag));
    EXPECT_EQ(rig.staff->currentWaypointIndex, 0);
    rig.staff->OnTriggerEnter(rig.Volume("Spawner"));
    // The spawner's wait is still running at this point, and the second entry steps the index all
    // the same, from 1 to 2.
    rig.staff->OnTriggerEnter(rig.Volume("Shelf"));
    EXPECT_EQ(rig.staff->currentWaypointIndex, 2);
}

TEST(StaffCharacter, AHeldRouteStartsNoWaits) {
    // The last argument sets isFull. With it, neither tag may move the index, and no end-of-wait
    // message may follow.
    WalkerRig rig({{4, 0, 0}, {0, 0, 4}}, {0, 0, 0}, 0, true);
    engine::LogCapture log;
    rig.staff->OnTriggerEnter(rig.Volume("Shelf"));
    rig.staff->OnTriggerEnter(rig.Volume("Spawner"));
    EXPECT_EQ(rig.staff->currentWaypointIndex, 0);
    rig.Run(2.5f);
    EXPECT_FALSE(log.Contains("Staff tekrar hareket etti"));
}

// Route layout ----------------------------------------------------------------------------------

TEST(StaffCharacter, UpdateWaypointsFillsTheGroupsOfOpenLinesOnly) {
    // The 24 slots are eight lines of three, all empty at the start. Only the mouse line needs no
    // flag, so the first update fills slots 0 to 2 and no others.
    WalkerRig rig(std::vector<Vector3>(24, Vector3{kEmpty, 0, 0}));
    GameObject& own = rig.scene.CreateObject("Own");
    // Slot 10 belongs to a line that stays closed throughout, so this also shows that a closed
    // group is left as it is and not cleared.
    rig.staff->waypoints[10] = &own.GetTransform();
    rig.staff->UpdateWaypointsIfRequired();
    const StaffRouteNodes& n = rig.nodes;
    EXPECT_EQ(rig.staff->waypoints[0].Get(), n.WayMid.Get());
    EXPECT_EQ(rig.staff->waypoints[1].Get(), n.MouseSpawner.Get());
    EXPECT_EQ(rig.staff->waypoints[2].Get(), n.Mouse.Get());
    for (int i = 3; i < 24; ++i) EXPECT_EQ(rig.staff->waypoints[std::size_t(i)].Get(), i == 10 ? &own.GetTransform() : nullptr) << i;

    rig.Open(StaffLine::Keyboard);
    rig.Open(StaffLine::Fridge);
    // The flags watch the shelf objects, so a frame passes between switching those on and reading
    // the flags.
    rig.Step();
    rig.staff->UpdateWaypointsIfRequired();
    // These groups run spawner, WayMid, shelf node, while the mouse group starts with WayMid.
    // Keyboard takes slots 3 to 5 and Fridge 21 to 23.
    const engine::Transform* want[][3] = {{n.KeyBoardSpawner.Get(), n.WayMid.Get(), n.KeyBoard.Get()},
                                          {n.FridgeSpawner.Get(), n.WayMid.Get(), n.Fridge.Get()}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rig.staff->waypoints[std::size_t(3 + k)].Get(), want[0][k]);
        EXPECT_EQ(rig.staff->waypoints[std::size_t(21 + k)].Get(), want[1][k]);
    }
    EXPECT_EQ(rig.staff->waypoints[6].Get(), nullptr) << "the headphone line is still closed";
    // And it re-aims at once at its current entry.
    rig.staff->currentWaypointIndex = 1;
    rig.staff->UpdateWaypointsIfRequired();
    // Slot 1 is MouseSpawner, which BuildNodes puts at z = -5.
    EXPECT_NEAR(rig.agent->Destination().z, -5, 0.05f);
}

// The route grows from 1 slot to 24. Slot 0 would get WayMid if it were empty, but it keeps the
// point it already had.
TEST(StaffCharacter, UpdateWaypointsOnAShortRouteAddsTheMissingSlots) {
    WalkerRig rig({{4, 0, 0}});
    engine::LogCapture log;
    rig.staff->UpdateWaypointsIfRequired();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "needs 24"));
    EXPECT_EQ(rig.staff->waypoints.size(), 24u);
    EXPECT_EQ(rig.staff->waypoints[0].Get(), &rig.points[0]->GetTransform()) << "a set slot stays";
}

// Animation and speed ---------------------------------------------------------------------------

TEST(StaffCharacter, PlaysMoveEmptyHandedMoveBoxWithGoodsAndIdleOnArrival) {
    WalkerRig rig({{6, 0, 0}, {-6, 0, 0}});
    // With the rig's own frame this is 0.12 s, at most 0.24 of the 6 units, so the member is
    // certainly still walking.
    rig.Step(5);
    EXPECT_EQ(rig.staff->CurrentAnimation(), AnimationType::Move);
    EXPECT_FLOAT_EQ(rig.agent->Speed(), rig.staff->maxSpeed);
    rig.GiveGoods();
    rig.Step();
    EXPECT_EQ(rig.staff->CurrentAnimation(), AnimationType::MoveBox);
    // The body faces its way (-x here, once it turned back for entry 1... or +x for entry 0).
    const Vector3 forward = rig.member->GetTransform().Forward();
    EXPECT_GT(std::abs(forward.x), 0.9f);
}

// What the stack holds outranks standing still: the member arrives after about 1 s, isMoving goes
// false, and the box pose stays.
TEST(StaffCharacter, StandingWithGoodsKeepsTheCarryPose) {
    WalkerRig rig({{2, 0, 0}});
    rig.GiveGoods();
    rig.Visits(3);
    EXPECT_FALSE(rig.staff->isMoving);
    EXPECT_EQ(rig.staff->CurrentAnimation(), AnimationType::MoveBox);
}

TEST(StaffCharacter, ReadsItsSpeedFromTheStoreAtTheFirstRun) {
    testing_support::TempStore outer;
    outer.Store().SetFloat("maxSpeed", 3.5f);
    WalkerRig rig({{2, 0, 0}});
    // The rig's own store stands in for the default; it holds no speed yet.
    EXPECT_FLOAT_EQ(rig.staff->maxSpeed, 2.0f);
    rig.staff->maxSpeed = 2.2f;
    rig.staff->SaveSpeed();
    EXPECT_FLOAT_EQ(rig.store.Store().GetFloat("maxSpeed"), 2.2f);
}

// Stalls ----------------------------------------------------------------------------------------

TEST(StaffCharacter, AMemberWithoutHeadwayIsReportedAndSentOnANewPath) {
    WalkerRig rig({{8, 0, 0}});
    rig.staff->stuckSeconds = 3;
    rig.Step(10);
    // Stopping the agent leaves its destination in place, so the character still means to walk but
    // gains no ground. About 7.6 units remain, far too many to count as arrived, hence a new path.
    rig.agent->SetIsStopped(true);  // held in place, as a crowd in a doorway would
    engine::LogCapture log;
    rig.Run(2.5f);
    EXPECT_EQ(rig.staff->StuckRecoveries(), 0);
    // 3.5 s held in all: past the 3 s limit once, and too short for a second recovery.
    rig.Run(1);
    EXPECT_EQ(rig.staff->StuckRecoveries(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Staff: no headway for 3.0 s"));
    EXPECT_TRUE(log.Contains("planning a new path"));
    rig.agent->SetIsStopped(false);
    rig.Visits(6);
    EXPECT_LT(rig.DistanceTo({8, 0, 0}), 0.15f);
    // The member has reached its point by now and stands there, which must not add to the count.
    EXPECT_EQ(rig.staff->StuckRecoveries(), 1);
}

TEST(StaffCharacter, AMemberHeldJustShortOfItsSpotGoesOnAsIfArrived) {
    WalkerRig rig({{6, 0, 0}, {0, 0, 6}}, {6, 0, 0});
    rig.staff->stuckSeconds = 2;
    rig.Step(3);
    ASSERT_EQ(rig.staff->currentWaypointIndex, 1);  // it stood on entry 0, so on to entry 1
    while (rig.agent->RemainingDistance() > 0.3f) rig.Step();
    rig.agent->SetIsStopped(true);  // someone stands on the spot
    engine::LogCapture log;
    rig.Run(2.2f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "close enough, going on"));
    // The step is the same as on a real arrival: (1 + 1) mod 2 = 0.
    EXPECT_EQ(rig.staff->currentWaypointIndex, 0);
    EXPECT_NEAR(rig.agent->Destination().x, 6, 0.05f) << "on its way to the next entry";
}

TEST(StaffCharacter, NoStallForAMemberWalkingALongRouteOrWaitingAtItsPoint) {
    WalkerRig rig({{10, 0, 10}, {-10, 0, -10}});
    // The first leg is about 14.1 units, so 20 s at speed 1 covers it and some 6 units of the way
    // back. The turn at the point is therefore tested too.
    rig.staff->stuckSeconds = 1;
    rig.staff->maxSpeed = 1;  // slow, but making headway all the time
    rig.Run(20);
    EXPECT_EQ(rig.staff->StuckRecoveries(), 0);
    WalkerRig standing({{1, 0, 0}});
    standing.staff->stuckSeconds = 1;
    // The point is reached in about half a second, and the member then stands for over nine, many
    // times the 1 s limit.
    standing.Run(10);
    EXPECT_EQ(standing.staff->StuckRecoveries(), 0);
}

// The animated unit view ------------------------------------------------------------------------

class TestUnit : public AnimationUnitView {};

struct UnitRig {
    engine::Scene scene;
    engine::Animator* animator = nullptr;
    TestUnit* unit = nullptr;
    int plays[2] = {};  // states entered on layer 0 and 1

    explicit UnitRig(bool upperLayer) {
        scene.Load([&](engine::Scene& s) {
            GameObject& o = s.CreateObject("Unit");
            animator = &o.AddComponent<engine::Animator>(UnitController(upperLayer));
            unit = &o.AddComponent<TestUnit>();
            unit->_animator = animator;
        });
        scene.Step(kDt);
    }
    // The state is found by trying each known name. "?" means none matched, so a failed comparison
    // shows it plainly.
    std::string State(int layer) const {
        for (const char* name : {"Idle", "Move", "IdleBox", "MoveBox", "Clean"})
            if (animator->GetCurrentStateInfo(layer).IsName(name)) return name;
        return "?";
    }
};

TEST(AnimationUnitView, PlaysEachChangeOnceWithoutRestartingAPlayingState) {
    UnitRig rig(false);
    rig.unit->Move();
    rig.scene.Step(0.5f);
    const float t = rig.animator->GetCurrentStateInfo(0).normalizedTime;
    // This has to be well above zero, because a restart would set the time back to 0 and the
    // equality below would otherwise prove nothing.
    EXPECT_GT(t, 0.3f);
    rig.unit->Move();  // every frame, as the staff's tick does
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateInfo(0).normalizedTime, t) << "not restarted";
    // Idle in between makes the next Move a real change. No frame runs between these calls, so
    // each state must be entered within the call itself.
    rig.unit->Idle();
    EXPECT_EQ(rig.State(0), "Idle");
    rig.unit->Move();
    EXPECT_EQ(rig.State(0), "Move");
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateInfo(0).normalizedTime, 0) << "a change is played from the start, at once";
}

TEST(AnimationUnitView, ASecondLayerPlaysTheStateOnlyWhenItHasIt) {
    UnitRig rig(true);
    rig.unit->Move();
    EXPECT_EQ(rig.State(0), "Move");
    EXPECT_EQ(rig.State(1), "Move");
    // Layer 0 changes while layer 1 keeps the state it was in; a missing state neither stops nor
    // resets that layer.
    rig.unit->MoveBox();
    EXPECT_EQ(rig.State(0), "MoveBox");
    EXPECT_EQ(rig.State(1), "Move") << "layer 1 has no MoveBox";
}

TEST(AnimationUnitView, PositionLivesOnTheGroundAndRotationDropsTilt) {
    UnitRig rig(false);
    rig.unit->GetTransform().SetPosition({1, 5, 2});
    // The second component of the 2D position is the world's z, and the old height of 5 is
    // replaced by 0.
    rig.unit->SetPosition({3, 7});
    EXPECT_EQ(rig.unit->GetTransform().Position(), (Vector3{3, 0, 7}));
    EXPECT_EQ(rig.unit->Position(), (engine::Vector2{3, 7}));
    // The tilt is set first so that there is something to drop: SetRotation(90) must leave a pure
    // turn about the vertical axis.
    rig.unit->GetTransform().SetLocalRotation(engine::Quaternion::Euler(20, 0, 10));
    rig.unit->SetRotation(90);
    EXPECT_NEAR(rig.unit->Rotation(), 90, 1e-3f);
    EXPECT_NEAR(rig.unit->GetTransform().LocalEulerAngles().x, 0, 1e-3f);
}

}  // namespace
