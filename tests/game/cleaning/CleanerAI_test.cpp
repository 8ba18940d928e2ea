// The cleaner robot on a real navigation mesh: which trash it takes next, how it hears of
// removals, and its way back to the waiting point.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TrashCleanup.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Run turns seconds into whole frames of this length, so Run(2.1f) is 105 calls of Step, and a
// wait stated in a test is exact to one frame.
constexpr float kDt = 0.02f;

// Holds the scene, the waiting point and the robot, and keeps a history that is filled only by
// Step. A test that called scene.Step directly would leave everReturned, returnedWhileTrashLeft
// and played without those frames.
struct RobotRig {
    engine::Scene scene;
    GameObject* waitPoint = nullptr;
    GameObject* robot = nullptr;
    CleanerAI* ai = nullptr;
    engine::Animator* animator = nullptr;
    // What the robot went through, frame by frame.
    bool everReturned = false;
    bool returnedWhileTrashLeft = false;
    std::vector<AnimationType> played;

    explicit RobotRig(Vector3 robotAt = {0, 0, 0}, Vector3 waitAt = {0, 0, 0}, bool active = true) {
        auto& nav = scene.Service<engine::NavigationWorld>();
        // The floor has to reach every place the tests use, up to 12 units from the origin on both
        // axes, and it is built before the robot with its agent is created.
        nav.AddFloor({{0, -0.5f, 0}, {15, 0.5f, 15}});
        EXPECT_TRUE(nav.Build());
        scene.Load([&](engine::Scene& s) {
            waitPoint = &s.CreateObject("CleanerWaitPoint");
            waitPoint->GetTransform().SetPosition(waitAt);
            robot = &s.CreateObject("CleanerRobot");
            robot->SetTag("Cleaner");
            robot->GetTransform().SetPosition(robotAt);
            // The cleanup starts when volumes overlap, so without this trigger the robot would
            // reach the trash and never clean it.
            robot->AddComponent<engine::SphereCollider>().isTrigger = true;
            auto& agent = robot->AddComponent<engine::NavMeshAgent>();
            agent.SetAcceleration(30);
            animator = &robot->AddComponent<engine::Animator>(engine::AnimatorControllerBuilder()
                                                                  .AddBool("IsMove")
                                                                  .AddBool("IsClean")
                                                                  .AddLayer("Base")
                                                                  .AddState("Idle", 1)
                                                                  .AddState("Move", 1)
                                                                  .AddState("Clean", 1)
                                                                  .Build());
            ai = &robot->AddComponent<CleanerAI>();
            ai->waitPoint = &waitPoint->GetTransform();
            ai->animator = animator;
            ai->_animator = animator;
            // Switched off inside Load, an inactive robot has not had a first run when the test
            // begins.
            robot->SetActive(active);
        });
    }

    // The tag is what TrashLeft counts. The reference is good only until the piece is cleaned or
    // destroyed.
    GameObject& AddTrash(Vector3 at, bool active = true) {
        GameObject& t = scene.CreateObject("Trash");
        t.SetTag("Trash");
        t.GetTransform().SetPosition(at);
        auto& volume = t.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {1, 1, 1};
        // Its robot field is left unset here, so the cleanup has to find the CleanerAI on the
        // volume that enters.
        t.AddComponent<TrashCleanup>();
        t.SetActive(active);
        return t;
    }

    void Step() {
        scene.Step(kDt);
        // A robot that is off adds nothing to the history, so played begins with the animation of
        // its first active frame.
        if (!ai->IsActiveAndEnabled()) return;
        const AnimationType now = ai->CurrentAnimation();
        // Only changes are stored: a hundred frames of Move followed by fifty of Clean give two
        // entries.
        if (played.empty() || played.back() != now) played.push_back(now);
        if (ai->isReturning) {
            everReturned = true;
            if (!scene.FindGameObjectsWithTag("Trash").empty()) returnedWhileTrashLeft = true;
        }
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame. Without it a quotient such as 69.9999 for 1.4
        // seconds would be cut to 69.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) Step();
    }
    // Runs until `done` or the time is up; the seconds taken, or -1.
    template <class F>
    float RunUntil(float limit, F done) {
        // The condition is tested before each step, so one that already holds gives 0 and runs no
        // frame. Callers therefore compare with >= 0, not > 0.
        for (float t = 0; t < limit; t += kDt) {
            if (done()) return t;
            Step();
        }
        // The last step of the loop has not been tested yet, so a condition met by that very step
        // still counts as success.
        return done() ? limit : -1;
    }
    std::size_t TrashLeft() const { return scene.FindGameObjectsWithTag("Trash").size(); }
    float DistanceToWait() const {
        Vector3 d = robot->GetTransform().Position() - waitPoint->GetTransform().Position();
        // Height is left out, so an offset between the robot and the point on the floor cannot
        // keep it from counting as arrived.
        d.y = 0;
        return d.Magnitude();
    }
    bool Resting() const { return ai->IsResting() && DistanceToWait() < ai->stoppingDistance; }
};

TEST(CleanerRobot, WithNothingToCleanItWalksToItsPointWithoutAReturn) {
    RobotRig rig({6, 0, 0}, {0, 0, 0});
    rig.Run(5);
    EXPECT_LT(rig.DistanceToWait(), 0.5f);
    EXPECT_FALSE(rig.everReturned) << "its target already is the waiting point";
    // Step stores changes only, so a single entry means that all 250 frames reported Idle, those
    // spent walking included.
    EXPECT_EQ(rig.played, std::vector<AnimationType>{AnimationType::Idle}) << "no Move requested";
    EXPECT_FALSE(rig.animator->GetBool("IsMove"));
}

TEST(CleanerRobot, NoticesNewTrashAtTheNextSearchAndOnlyActiveTrash) {
    RobotRig rig;
    // The first run searches at once, so the trash must come after it to show that a later search
    // finds it.
    rig.Run(0.5f);
    rig.AddTrash({5, 0, 0}, false);
    // It lies as far from the robot as the inactive piece, so distance cannot explain which one is
    // found.
    GameObject& seen = rig.AddTrash({-5, 0, 0});
    // The searches run every two seconds from the start: at 2, 4, ...
    rig.Run(1.4f);
    EXPECT_TRUE(rig.ai->garbageList.empty());
    // The two checks stand at 1.9 and 2.1 seconds, five frames on either side of the search at 2.
    rig.Run(0.2f);
    ASSERT_EQ(rig.ai->garbageList.size(), 1u);
    EXPECT_EQ(rig.ai->garbageList[0].Get(), &seen);
}

TEST(CleanerRobot, TakesTrashInTheOrderFoundNotByDistance) {
    RobotRig rig;
    // Created first and about 11.3 units away, against 2 for the other piece, so order and
    // distance disagree.
    GameObject& far = rig.AddTrash({8, 0, 8});
    GameObject& near = rig.AddTrash({2, 0, 0});
    rig.Run(2.1f);
    ASSERT_EQ(rig.ai->garbageList.size(), 2u);
    EXPECT_EQ(rig.ai->garbageList[0].Get(), &far);
    EXPECT_EQ(rig.ai->targetPosition, far.GetTransform().Position());
    rig.RunUntil(20, [&] { return rig.ai->garbageList.size() == 1; });
    // This also covers a timeout: if the first piece were never cleaned, it would still be at the
    // front.
    EXPECT_EQ(rig.ai->garbageList[0].Get(), &near);
}

TEST(CleanerRobot, CleansTwoPiecesOneAfterTheOtherThenGoesBack) {
    RobotRig rig({0, 0, -6}, {0, 0, -6});
    rig.AddTrash({-5, 0, 4});
    rig.AddTrash({5, 0, 4});
    rig.Run(2.1f);
    ASSERT_EQ(rig.ai->garbageList.size(), 2u);
    EXPECT_TRUE(rig.animator->GetBool("IsMove"));
    const float cleaned = rig.RunUntil(30, [&] { return rig.TrashLeft() == 0; });
    ASSERT_GE(cleaned, 0) << "both pieces within the time";
    EXPECT_FALSE(rig.returnedWhileTrashLeft) << "straight on to the second piece";
    // The robot begins on its waiting point, so Resting proves a way back only because the
    // cleaning has been awaited first.
    EXPECT_GE(rig.RunUntil(15, [&] { return rig.Resting(); }), 0);
    EXPECT_TRUE(rig.everReturned);
    EXPECT_FALSE(rig.ai->isReturning);
    EXPECT_EQ(rig.ai->CurrentAnimation(), AnimationType::Idle);
    EXPECT_FALSE(rig.animator->GetBool("IsMove"));
    // Walked, cleaned on arrival, walked on, and stood again.
    ASSERT_GE(rig.played.size(), 4u);
    EXPECT_EQ(rig.played.front(), AnimationType::Move) << "the first run already found both";
    EXPECT_NE(std::find(rig.played.begin(), rig.played.end(), AnimationType::Clean), rig.played.end());
    EXPECT_EQ(rig.played.back(), AnimationType::Idle);
}

TEST(CleanerRobot, TrashCleanedByThePlayerFirstIsDroppedAndTheRobotReturns) {
    RobotRig rig({-12, 0, -12}, {-12, 0, -12});
    // The way to the trash is about 31 units. At half a unit per second the robot covers roughly
    // one in the first 2.1 seconds, so only the player can do the cleaning. It must be set before
    // the first run, which hands the speed to the agent.
    rig.ai->moveSpeed = 0.5f;
    const Vector3 trashAt{10, 0, 10};
    rig.AddTrash(trashAt);
    GameObject& player = rig.scene.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<engine::SphereCollider>().isTrigger = true;
    player.GetTransform().SetPosition(trashAt);
    rig.Run(2.1f);
    ASSERT_EQ(rig.ai->garbageList.size(), 1u);
    // This makes 3.3 seconds in all, just past the three that the player needs.
    rig.Run(1.2f);
    EXPECT_EQ(rig.TrashLeft(), 0u);
    EXPECT_TRUE(rig.ai->garbageList.empty());
    // It walks on to where the trash lay, then turns back.
    rig.ai->agent->SetSpeed(8);
    EXPECT_GE(rig.RunUntil(20, [&] { return rig.ai->isReturning; }), 0);
    EXPECT_LT(engine::Vector3::Distance(rig.robot->GetTransform().Position(), trashAt), 2.0f);
    EXPECT_GE(rig.RunUntil(20, [&] { return rig.Resting(); }), 0);
}

TEST(CleanerRobot, TrashGoneWithoutANoticeDoesNotHoldTheRobot) {
    RobotRig rig;
    GameObject& t = rig.AddTrash({6, 0, 0});
    // At this moment the piece cannot have been cleaned, since a cleanup alone takes three
    // seconds.
    rig.Run(2.1f);
    ASSERT_EQ(rig.ai->garbageList.size(), 1u);
    rig.scene.Destroy(t);
    // One frame has to be enough for the entry to go; the next search is not due until 4 seconds.
    rig.Step();
    EXPECT_TRUE(rig.ai->garbageList.empty());
    EXPECT_GE(rig.RunUntil(10, [&] { return rig.Resting(); }), 0);
}

TEST(CleanerRobot, SwitchedOnLaterItStartsFromItsFirstRun) {
    RobotRig rig({3, 0, 3}, {0, 0, 0}, false);
    rig.AddTrash({-4, 0, 4});
    // Long enough for the searches at 2 and 4 seconds, had the robot been on.
    rig.Run(5);
    EXPECT_EQ(rig.TrashLeft(), 1u) << "off: nothing happens";
    rig.robot->SetActive(true);
    // A single frame is far shorter than the search interval, so what is found comes from the
    // first run.
    rig.Step();
    EXPECT_EQ(rig.ai->garbageList.size(), 1u) << "the first run searches at once";
    EXPECT_EQ(rig.ai->agent->Speed(), rig.ai->moveSpeed);
    EXPECT_GE(rig.RunUntil(20, [&] { return rig.TrashLeft() == 0; }), 0);
}

TEST(CleanerRobot, ForgetsItsSubscriptionWhenDestroyed) {
    // The event is static and shared by all tests, so the counts are compared with this start
    // value and not with zero.
    const std::size_t before = TrashCleanup::TrashRemoved.SubscriberCount();
    {
        RobotRig rig;
        rig.Step();
        EXPECT_EQ(TrashCleanup::TrashRemoved.SubscriberCount(), before + 1);
    }
    // The rig has gone out of scope with its scene. A subscription left behind would call a
    // destroyed robot at the next removal, even one in another test.
    EXPECT_EQ(TrashCleanup::TrashRemoved.SubscriberCount(), before);
}

}  // namespace
