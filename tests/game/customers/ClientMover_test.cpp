// Clients walking on a real navigation mesh to the points of their targets: point choice,
// arrival after the turn (real time), and the error when every point is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "CustomersRig.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Errors.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "game/customers/ClientMover.h"

using namespace Game;
using namespace customers_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// Pointers borrowed from one object in the rig's scene, so a Walker is usable only while that rig
// lives.
struct Walker {
    Client* client = nullptr;
    ClientMover* mover = nullptr;
    engine::NavMeshAgent* agent = nullptr;
};

struct MoverRig : Rig {
    // Bound from the scene that the base Rig builds first, so the constructor body can already add
    // floors to it.
    engine::NavigationWorld& nav = scene.Service<engine::NavigationWorld>();

    MoverRig() {
        // The floor has to be added before Build, because the mesh is made from what was
        // registered by then. Walkers are created later, on a finished mesh.
        nav.AddFloor({{0, -0.5f, 0}, {20, 0.5f, 20}});
        EXPECT_TRUE(nav.Build());
    }

    // Speed 4 with acceleration 20 reaches full pace in 0.2 s. The longest walk here, from (-3,
    // -5) to (3, 5), is about 11.7 units or 3 s, well inside the 10 and 12 second limits of the
    // tests.
    Walker MakeWalker(Vector3 at, float rotationDuration) {
        Walker w;
        GameObject& o = scene.CreateObject("Client");
        o.GetTransform().SetPosition(at);
        ClientRecipe(o, 1);
        w.client = o.GetComponent<Client>();
        w.agent = &o.AddComponent<engine::NavMeshAgent>();
        w.agent->SetSpeed(4);
        w.agent->SetAcceleration(20);
        w.mover = &o.AddComponent<ClientMover>();
        w.mover->_rotationDuration = rotationDuration;
        return w;
    }

    // A client that only holds a point, standing nowhere near it.
    Client& Occupant() {
        GameObject& o = scene.CreateObject("Occupant");
        ClientRecipe(o, 1);
        return *o.GetComponent<Client>();
    }

    // A spawner used purely as a target. Init is not called on it, so it has no pool and admits
    // nobody; the order of `points` becomes the order in which the mover tries them.
    ClientSpawner& Exit(const std::vector<ClientTargetPoint*>& points) {
        ClientSpawner& exit = scene.CreateObject("Exit").AddComponent<ClientSpawner>();
        exit._icon = "exit";
        for (ClientTargetPoint* p : points) exit._disableClientPoints.emplace_back(p);
        return exit;
    }

    // Heads the client for `target` as SetNextTarget would.
    static void Send(Walker& w, ITarget& target) {
        // The target is stored before the event goes out, so a handler that reads the client's
        // current target already sees the new one. The client's own queue is not involved, which
        // is why these tests never call Init on it.
        w.client->СurrentTarget = &target;
        w.client->TargetInited.Raise(&target);
    }
};

// Shortest way round between two yaws, in 0 to 180 degrees. For 350 and 10 the difference of 340
// is over 180 and becomes 20; for -45 and 315 the 360 wraps to 0.
float YawDistance(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

}  // namespace

TEST(ClientMover, TakesTheFirstFreePointInListOrderAndWalksThere) {
    MoverRig rig;
    ClientTargetPoint& p0 = rig.MakePoint("p0", {-2, 0, 4});
    ClientTargetPoint& p1 = rig.MakePoint("p1", {0, 0, 4});
    ClientTargetPoint& p2 = rig.MakePoint("p2", {2, 0, 4});
    Cashier& cashier = rig.MakeCashier(0);
    // These three have to come first in the register's list for the expectation below to hold: p0
    // is taken, so p1 is the first free one.
    for (auto* p : {&p0, &p1, &p2}) cashier._clientWaitPoints.emplace_back(p);
    Client& occupant = rig.Occupant();
    p0.Add(&occupant);

    Walker w = rig.MakeWalker({0, 0, -6}, 0.2f);
    int moved = 0;
    w.mover->Moved.Subscribe([&](bool emptyHand) {
        EXPECT_TRUE(emptyHand);
        ++moved;
    });
    MoverRig::Send(w, cashier);
    // Checked before any frame has run: the mover claims its point inside the event call, not when
    // the client gets there.
    EXPECT_EQ(w.mover->Point(), &p1);
    EXPECT_EQ(p1.Model(), w.client);
    EXPECT_TRUE(p2.IsEmpty());

    ASSERT_TRUE(rig.RunUntil([&] { return w.client->IsReachedTarget; }, 10));
    EXPECT_GT(moved, 10);  // walking raised Moved on every frame tick
    // The tolerance is the mover's own reach, since it stops within that distance and need not
    // stand exactly on the point.
    EXPECT_LT(Vector3::Distance(w.client->GetTransform().Position(), p1.Position()), w.mover->_remainingDistance);
    EXPECT_EQ(p0.Model(), &occupant);
}

struct ArrivalCase {
    const char* name;
    float rotationDuration;
    float timeScale;
    bool pushAway;      // moved out of reach right after first coming within it
    float pointHeight;  // above the walkable floor
    bool expectArrival;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }


class ClientArrival : public ::testing::TestWithParam<ArrivalCase> {};

// The target is an exit, so arrival shows up as ClientLeft. Time and frame are recorded for both
// events: unscaled time measures the wait, and frame numbers prove that two events fell into the
// same tick.
TEST_P(ClientArrival, ReportedOnceATurnAfterComingWithinReach) {
    const ArrivalCase& c = GetParam();
    MoverRig rig;
    rig.scene.GetTime().SetTimeScale(c.timeScale);
    ClientTargetPoint& point = rig.MakePoint("exitPoint", {3, c.pointHeight, 5}, 90);
    ClientSpawner& exit = rig.Exit({&point});
    Walker w = rig.MakeWalker({-3, 0, -5}, c.rotationDuration);

    std::vector<double> stops;
    std::vector<std::int64_t> stopFrames;
    std::vector<double> lefts;
    std::vector<std::int64_t> leftFrames;
    auto& time = rig.scene.GetTime();
    w.mover->Stoped.Subscribe([&](bool) {
        // `stops` is still empty only in the first call, so the push happens once. The 3 units
        // back take about 0.75 s at speed 4, longer than the 0.5 s turn, so the report falls due
        // while the client is out of reach.
        if (stops.empty() && c.pushAway) w.agent->Warp(w.client->GetTransform().Position() + Vector3{0, 0, -3});
        stops.push_back(time.UnscaledTime());
        stopFrames.push_back(time.FrameCount());
    });
    w.client->ClientLeft.Subscribe([&](Client*) {
        lefts.push_back(time.UnscaledTime());
        leftFrames.push_back(time.FrameCount());
    });
    MoverRig::Send(w, exit);
    rig.Run(12);

    // The agent stays on the floor while the point hangs above it, so the distance never shrinks
    // to the mover's reach: not even a Stop is raised, let alone an arrival.
    if (!c.expectArrival) {
        EXPECT_TRUE(stops.empty());
        EXPECT_TRUE(lefts.empty());
        EXPECT_FALSE(w.client->IsReachedTarget);
        return;
    }
    ASSERT_FALSE(stops.empty());
    ASSERT_EQ(lefts.size(), 1u) << "arrival is reported once per point";
    EXPECT_TRUE(w.client->IsReachedTarget);
    if (c.rotationDuration == 0) {
        // The wait is over when it starts: reported inside the first Stop.
        EXPECT_EQ(leftFrames[0], stopFrames[0]);
    } else {
        // Real time, whatever the game clock's scale.
        const double waited = lefts[0] - stops[0];
        // The small slack absorbs rounding in the summed clock. With the time scale at 0.5, a wait
        // on the game clock would last 1 s of real time and break the upper bound below.
        EXPECT_GE(waited, c.rotationDuration - 1e-4);
        // The end of the wait can only be noticed on a frame tick, hence up to two frames of
        // delay.
        EXPECT_LE(waited, c.rotationDuration + 2 * kFrame);
    }
    // The pushed client is held to the arrival and its timing alone, not to a number of stops or a
    // final facing.
    if (!c.pushAway) {
        EXPECT_GT(stops.size(), 30u);  // standing still: a Stop on every frame tick
        EXPECT_LT(YawDistance(w.client->GetTransform().EulerAngles().y, 90), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientArrival,
                         ::testing::Values(ArrivalCase{"AfterTheTurn", 0.5f, 1, false, 0, true},
                                           ArrivalCase{"RealTimeWithASlowClock", 0.5f, 0.5f, false, 0, true},
                                           ArrivalCase{"ZeroTurnAtOnce", 0, 1, false, 0, true},
                                           ArrivalCase{"PushedOutOfReachStillArrives", 0.5f, 1, true, 0, true},
                                           ArrivalCase{"PointAboveTheFloorIsNeverReached", 0.5f, 1, false, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientMover, EveryPointTakenIsTooMuchClients) {
    MoverRig rig;
    Cashier& cashier = rig.MakeCashier(2);
    ClientTargetPoint& shelfPoint = rig.MakePoint("shelfPoint", {0, 0, 0});
    ClientSpawner& exit = rig.Exit({&shelfPoint});
    Walker w = rig.MakeWalker({0, 0, -6}, 0.1f);
    MoverRig::Send(w, exit);
    ASSERT_EQ(w.mover->Point(), &shelfPoint);
    // A separate occupant for each point, so that every wait point is held when the client asks
    // for one.
    for (const auto& p : cashier._clientWaitPoints) p->Add(&rig.Occupant());

    // Only the field is set here, without raising the event. UpdateCashierTargetPoint announces
    // the register itself, and the mover's error travels back through that event to this caller.
    w.client->СurrentTarget = &cashier;
    try {
        w.client->UpdateCashierTargetPoint();
        FAIL() << "no error";
    } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Too much clients");
    }
    // The old point is released already, though the mover still refers to it.
    EXPECT_TRUE(shelfPoint.IsEmpty());
    EXPECT_EQ(w.mover->Point(), &shelfPoint);
}

TEST(ClientMover, NewTargetFreesTheOldPointAndWalksAgain) {
    MoverRig rig;
    ClientTargetPoint& first = rig.MakePoint("first", {-2, 0, 0});
    ClientTargetPoint& second = rig.MakePoint("second", {4, 0, 4});
    ClientSpawner& a = rig.Exit({&first});
    ClientSpawner& b = rig.Exit({&second});
    Walker w = rig.MakeWalker({-2, 0, -4}, 0.1f);
    int cleared = 0;
    first.Cleared.Subscribe([&] { ++cleared; });
    int left = 0;
    w.client->ClientLeft.Subscribe([&](Client*) { ++left; });

    MoverRig::Send(w, a);
    // Waiting for the first arrival means the second target meets a client that already stands and
    // has reported once. The second report therefore shows that reporting is once per point, not
    // once per client.
    ASSERT_TRUE(rig.RunUntil([&] { return left == 1; }, 10));
    MoverRig::Send(w, b);
    // The old point is released and the new one claimed within the same Send, before any frame
    // runs.
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(second.Model(), w.client);
    ASSERT_TRUE(rig.RunUntil([&] { return left == 2; }, 10));
    EXPECT_LT(Vector3::Distance(w.client->GetTransform().Position(), second.Position()), 0.1f);
}

TEST(ClientMover, AClientBackFromThePoolLeavesItsOldPointToTheClientNowOnIt) {
    MoverRig rig;
    ClientTargetPoint& shared = rig.MakePoint("shared", {0, 0, 0});
    ClientTargetPoint& spare = rig.MakePoint("spare", {3, 0, 0});
    ClientSpawner& shelf = rig.Exit({&shared, &spare});
    Walker w = rig.MakeWalker({0, 0, -4}, 0.1f);
    MoverRig::Send(w, shelf);
    ASSERT_EQ(shared.Model(), w.client);

    // Into the pool, holding its point; meanwhile the point is freed and another takes it.
    w.client->GetGameObject().SetActive(false);
    // Cleared before the other client is added, so the point is empty when it is taken. The
    // walker's mover is not told and may still refer to the point.
    shared.Clear();
    Client& other = rig.Occupant();
    shared.Add(&other);
    // Subscribed only after the Clear above, so the counter sees nothing but what the returning
    // client does.
    int cleared = 0;
    shared.Cleared.Subscribe([&] { ++cleared; });

    w.client->GetGameObject().SetActive(true);
    MoverRig::Send(w, shelf);
    EXPECT_EQ(shared.Model(), &other);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(spare.Model(), w.client);
    EXPECT_EQ(w.mover->Point(), &spare);
}

// Standing, a client is stopped every frame: one turn serves all those stops, and a client turned
// away while it stands (a push, a script) is turned back to the point's facing.
TEST(ClientMover, StandingKeepsOneTurnAndTurnsBackWhenTurnedAway) {
    MoverRig rig;
    ClientTargetPoint& point = rig.MakePoint("exitPoint", {3, 0, 5}, 90);
    ClientSpawner& exit = rig.Exit({&point});
    Walker w = rig.MakeWalker({-3, 0, -5}, 0.5f);
    const engine::TweenManager& tweens = engine::TweenManager::Of(rig.scene);
    // Running tweens are sampled inside every Stop. If each stop started a turn of its own, the
    // peak would climb above one within a few frames.
    std::size_t stops = 0, mostRunning = 0;
    w.mover->Stoped.Subscribe([&](bool) {
        ++stops;
        mostRunning = std::max(mostRunning, tweens.RunningCount());
    });
    MoverRig::Send(w, exit);
    ASSERT_TRUE(rig.RunUntil([&] { return stops > 60; }, 12));
    EXPECT_LE(mostRunning, 1u);
    EXPECT_LT(YawDistance(w.client->GetTransform().EulerAngles().y, 90), 1);

    // From 90 to -45 is 135 degrees, far beyond the one degree allowed, so the check below passes
    // only if the mover really turns the client back.
    w.client->GetTransform().SetRotation(engine::Quaternion::Euler(0, -45, 0));
    // One full turn of 0.5 s, with four frames to spare for noticing the wrong facing and for
    // finishing.
    rig.Run(0.5f + 4 * kFrame);
    EXPECT_LT(YawDistance(w.client->GetTransform().EulerAngles().y, 90), 1);
    // Checked again because the peak now also covers the turn back.
    EXPECT_LE(mostRunning, 1u);
}
