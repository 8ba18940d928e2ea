// The delivery truck's route: one step a frame along each leg at its speed and turn rate, the
// horn and the arrival, the cargo shown on the way, and a truck without a route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeliveriesRig.h"
#include "engine/core/Log.h"
#include "support/TempStore.h"

using namespace Game;
using namespace deliveries_test;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Drives a truck along short made-up routes, one fixed frame at a time, and compares its place,
// heading, waypoint index, horn and log with values worked out by hand. TruckRig builds a scene
// with just a truck, its horn, its cargo and one object per leg; the cargo test uses the fuller
// Session, because there the goods on order matter too. The route tests let one step go by so that
// the components start, then call StartTruckMovement and step on.
struct TruckRig {
    engine::Scene scene;
    WaypointSystem* truck = nullptr;
    engine::GameObject* horn = nullptr;
    engine::GameObject* cargo = nullptr;
    std::vector<engine::GameObject*> points;

    struct Leg {
        Vector3 at;
        float yaw;
        float speed;
        float turn;
    };

    // Each leg becomes a scene object and a waypoint entry that points to its transform. All of it
    // is wired inside Load, so the truck's first step already sees the full route.
    explicit TruckRig(const std::vector<Leg>& legs, Vector3 start = {0, 0, 0}) {
        scene.Load([&](engine::Scene& s) {
            engine::GameObject& t = s.CreateObject("Truck");
            t.GetTransform().SetPosition(start);
            truck = &t.AddComponent<WaypointSystem>();
            horn = &s.CreateObject("Horn", &t.GetTransform());
            cargo = &s.CreateObject("Cargo", &t.GetTransform());
            truck->horn = horn;
            truck->boxes = cargo;
            for (std::size_t i = 0; i < legs.size(); ++i) {
                engine::GameObject& p = s.CreateObject("Waypoint" + std::to_string(i));
                p.GetTransform().SetPosition(legs[i].at);
                points.push_back(&p);
                truck->waypoints.push_back({&p.GetTransform(), Quaternion::Euler(0, legs[i].yaw, 0), legs[i].speed, legs[i].turn});
            }
        });
    }
    Vector3 At() const { return truck->GetTransform().Position(); }
};

// The frame counts follow from a frame of 0.02 s and a reach of 0.1. At speed 1 over a distance of
// 1, 45 frames leave about 0.1, and the 46th leaves 0.08, which counts as arrived.
struct StepCase {
    const char* name;
    float speed;
    float distance;
    int framesToArrive;  // frames until the index moves on
};

struct StepTest : ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, MovesAtMostSpeedTimesFrameTimeAndLandsOnThePoint) {
    const StepCase& c = GetParam();
    // The second waypoint keeps the route going past the first and lies off along z. The loop
    // below ends in the frame that moves the index, and z must still be exactly 0, so the next leg
    // has not begun in that frame.
    TruckRig rig({{{c.distance, 0, 0}, 0, c.speed, 5}, {{c.distance, 0, 50}, 0, c.speed, 5}});
    rig.scene.Step(kDt);
    rig.truck->StartTruckMovement();
    int frames = 0;
    float last = 0;
    // The cap turns a truck that does not arrive into a wrong count instead of an endless loop.
    while (rig.truck->currentWaypointIndex == 0 && frames < 10000) {
        rig.scene.Step(kDt);
        ++frames;
        const float moved = rig.At().x - last;
        EXPECT_LE(moved, c.speed * kDt + 1e-4f) << "frame " << frames;
        last = rig.At().x;
    }
    EXPECT_EQ(frames, c.framesToArrive);
    // A leg is done within 0.1 of its point, so the slow case may end at about 0.92 and not at 1.
    EXPECT_NEAR(rig.At().x, c.distance, 0.1f);
    EXPECT_EQ(rig.At().z, 0.0f);
}

// Overshoot could cover 10 in a frame where only 3 are left. AlreadyThere begins within reach and
// still takes one frame, as the index moves on only when a step is run.
INSTANTIATE_TEST_SUITE_P(Legs, StepTest,
                         ::testing::Values(StepCase{"Default", 5, 1, 10},       // 0.1 a frame, the last one lands
                                           StepCase{"Fast", 50, 10, 10},         // 1.0 a frame
                                           StepCase{"Slow", 1, 1, 46},           // 0.02 a frame, within 0.1 after 46
                                           StepCase{"Overshoot", 500, 3, 1},     // one step lands exactly
                                           StepCase{"AlreadyThere", 5, 0.05f, 1}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The rate times the frame time is the Lerp fraction, 5 * 0.02 = 0.1, so the turn slows as the gap
// shrinks. The point is 100 away and 201 frames cover about 20, so the leg does not end during the
// measurement.
TEST(Truck, TurnsTowardsTheLegsRotationByItsRatePerFrame) {
    TruckRig rig({{{0, 0, 100}, 90, 5, 5}});
    rig.scene.Step(kDt);
    rig.truck->StartTruckMovement();
    rig.scene.Step(kDt);
    const Quaternion expected = Quaternion::Lerp(Quaternion::Identity, Quaternion::Euler(0, 90, 0), 5 * kDt);
    EXPECT_NEAR(Quaternion::Angle(rig.truck->GetTransform().Rotation(), expected), 0, 0.01f);
    for (int i = 0; i < 200; ++i) rig.scene.Step(kDt);
    EXPECT_NEAR(Quaternion::Angle(rig.truck->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.5f);

    // Here the fraction comes to 1000 * 0.02 = 20, far beyond the end of the turn.
    TruckRig snap({{{0, 0, 100}, 90, 5, 1000}});
    snap.scene.Step(kDt);
    snap.truck->StartTruckMovement();
    snap.scene.Step(kDt);
    EXPECT_NEAR(Quaternion::Angle(snap.truck->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.01f) << "clamped to 1";
}

TEST(Truck, DrivesTheWholeRouteThenHonksAndStops) {
    std::vector<TruckRig::Leg> legs;
    // At speed 25 a frame covers 0.5, so a leg of 2 takes four frames and the route about 44, well
    // inside the 500 allowed below.
    for (int i = 0; i < 11; ++i) legs.push_back({{2.0f * float(i + 1), 0, 0}, 0, 25, 5});
    TruckRig rig(legs);
    rig.scene.Step(kDt);
    // Switched on beforehand, so that the silence checked below is the truck's doing.
    rig.horn->SetActive(true);
    engine::LogCapture log;
    rig.truck->StartTruckMovement();
    rig.scene.Step(kDt);
    EXPECT_FALSE(rig.horn->ActiveSelf()) << "quiet while driving";
    std::vector<int> seen;
    for (int i = 0; i < 500 && rig.truck->isMoving; ++i) {
        rig.scene.Step(kDt);
        // Noted only when it changes, so the list shows a skipped waypoint or a step back.
        if (seen.empty() || seen.back() != rig.truck->currentWaypointIndex) seen.push_back(rig.truck->currentWaypointIndex);
    }
    // 11 is one past the last index, where a finished route leaves it.
    EXPECT_EQ(seen.back(), 11);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << "one waypoint after the other";
    EXPECT_FALSE(rig.truck->isMoving);
    EXPECT_TRUE(rig.truck->RouteFinished());
    EXPECT_TRUE(rig.horn->ActiveSelf());
    EXPECT_EQ(rig.At(), (Vector3{22, 0, 0}));
    // One more step after the stop, to show that the arrival message is not logged again.
    rig.scene.Step(kDt);
    std::size_t reached = 0;
    for (const auto& line : log.Lines()) reached += line.level == engine::LogLevel::Info && line.text == "All waypoints reached.";
    EXPECT_EQ(reached, 1u);

    // Sent off again it drives from where it stands, not from the start.
    rig.truck->StartTruckMovement();
    EXPECT_EQ(rig.truck->currentWaypointIndex, 0);
    // Waypoint 0 lies at x 2, so the first frame drives back from 22 by 0.5, to about 21.5.
    rig.scene.Step(kDt);
    EXPECT_LT(rig.At().x, 22.0f);
    EXPECT_GT(rig.At().x, 21.0f);
}

TEST(Truck, AWaypointWithoutAPointIsPassedOver) {
    TruckRig rig({{{1, 0, 0}, 0, 50, 5}, {{2, 0, 0}, 0, 50, 5}});
    rig.truck->waypoints[0].point = nullptr;
    rig.scene.Step(kDt);
    engine::LogCapture log;
    rig.truck->StartTruckMovement();
    for (int i = 0; i < 20; ++i) rig.scene.Step(kDt);
    EXPECT_TRUE(rig.truck->RouteFinished());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

// The capture has to stand before the first step, in which the error is logged. The start at (3,
// 0, 3) would give away a truck that jumps to the origin.
TEST(Truck, WithoutWaypointsItSaysSoAndNeverMoves) {
    engine::LogCapture log;
    TruckRig rig({}, {3, 0, 3});
    rig.scene.Step(kDt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Waypoint array is empty. Please assign waypoints."));
    rig.truck->StartTruckMovement();
    for (int i = 0; i < 20; ++i) rig.scene.Step(kDt);
    EXPECT_FALSE(rig.truck->isMoving);
    EXPECT_EQ(rig.At(), (Vector3{3, 0, 3}));
}

// Cargo --------------------------------------------------------------------------------------

struct CargoTest : ::testing::Test {
    testing_support::TempStore store;
};

// The index is written by hand, so the threshold can be tried without a drive: 2 still hides the
// cargo, 3 shows it. The money is stored before the Session is built, so that it is there from the
// start.
TEST_F(CargoTest, CargoShowsPastWaypointTwoWhileProductsAreOnTheirWay) {
    store.Store().SetInt("Money", 1000);
    Session s;
    s.truckBoxes->SetActive(true);
    s.scene.Step(kDt);
    EXPECT_FALSE(s.truckBoxes->ActiveSelf()) << "standing at the start";
    s.pm->AddProductToSelection(0);
    struct Case {
        int index;
        bool shown;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{11, true}}) {
        s.truck->currentWaypointIndex = c.index;
        s.scene.Step(kDt);
        EXPECT_EQ(s.truckBoxes->ActiveSelf(), c.shown) << c.index;
    }
    engine::LogCapture log;
    // The index stays at 11, so the emptied order is the only reason left to hide the cargo. The
    // log capture begins after the table above, which keeps its changes out of the count.
    s.pm->productCount = 0;
    for (int i = 0; i < 30; ++i) s.scene.Step(kDt);
    EXPECT_FALSE(s.truckBoxes->ActiveSelf());
    std::size_t said = 0;
    for (const auto& line : log.Lines()) said += line.text == "olur yeriz";
    EXPECT_EQ(said, 1u) << "once when it comes to stand empty, not every frame";
}

}  // namespace
