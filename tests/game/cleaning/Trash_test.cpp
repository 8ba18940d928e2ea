// Trash on the floor: where and when it is placed, the timed cleanup by the player or the
// robot, the removal notice, and the player's progress display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TimerUI.h"
#include "game/cleaning/TrashCleanup.h"
#include "game/cleaning/TrashManager.h"
#include "game/cleaning/TrashSpawnPermit.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame
// Far outside the trash volumes, whose points lie within 8 units of the origin. The robot waits at
// the negated position, so the two do not touch each other either.
const Vector3 kAway{40, 0, 40};

// The tests read the two flags and not the states, so the states need no transitions.
std::shared_ptr<const engine::AnimatorController> CleaningAnimator() {
    return engine::AnimatorControllerBuilder()
        .AddBool("IsMove")
        .AddBool("IsClean")
        .AddLayer("Base")
        .AddState("Idle", 1)
        .AddState("Move", 1)
        .AddState("Clean", 1)
        .Build();
}

// An empty marker, so that FindObjectsOfType can count the rewards without relying on names.
struct Reward : engine::Component {};

// Builds a scene with a manager, its spawn points, a player and a robot, and listens to the static
// removal event. The actors do not walk: a test moves them into or out of a piece of trash and
// lets the physics steps report the overlap. It must stay where it was built, because the template
// and the event handler both hold its address.
struct TrashRig {
    engine::Scene scene;
    TrashManager* manager = nullptr;
    std::vector<GameObject*> points;
    GameObject* player = nullptr;
    engine::Animator* playerAnimator = nullptr;
    GameObject* robot = nullptr;
    engine::Animator* robotAnimator = nullptr;
    GameObject* rewardPoint = nullptr;
    bool withReward = false;
    bool authorRobot = true;  // the trash template names the robot, as the scene does
    CleanerAI* robotAI = nullptr;
    // One entry per notice, at the same index as in existedWhenRemoved. The pointers outlive the
    // trash, so they may be counted and compared but not followed.
    std::vector<GameObject*> removed;
    std::vector<bool> existedWhenRemoved;
    engine::SubscriptionId removedId = 0;

    // The trash template as a scene authors it: a volume, the cleanup and a progress display.
    std::shared_ptr<const engine::Template> trash;
    std::shared_ptr<const engine::Template> reward = std::make_shared<engine::Template>("Reward", [](GameObject& root) { root.AddComponent<Reward>(); });

    explicit TrashRig(const std::vector<Vector3>& spawnAt, bool reward_ = false) : withReward(reward_) {
        // The generator is shared, so without a fixed seed the result would depend on the tests
        // that ran before.
        engine::DefaultRandom().Seed(11);
        // The builder runs when a piece is made, not here. That is why it can use robotAI and
        // rewardPoint, which are still null now, and why a test may change authorRobot until the
        // trash is placed.
        trash = std::make_shared<engine::Template>("Trash", [this](GameObject& root) {
            auto& volume = root.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {1, 1, 1};
            auto& cleanup = root.AddComponent<TrashCleanup>();
            // As a child of the trash, the display disappears together with it and needs no
            // removal of its own.
            GameObject& display = root.GetScene().CreateObject("Timer", &root.GetTransform());
            auto& fill = display.AddComponent<engine::Image>();
            fill.SetType(engine::ImageType::Filled);
            auto& timer = root.AddComponent<TimerUI>();
            timer.Image = &display;
            timer.timerFillImage = &fill;
            cleanup.timerUI = &timer;
            // Left unset, the cleanup has to find the robot through the volume that enters.
            if (authorRobot) cleanup.cleanerAI = robotAI;
            if (withReward) {
                cleanup.prefabToSpawn = reward;
                cleanup.SetSpawnTransform(&rewardPoint->GetTransform());
            }
        });
        scene.Load([&](engine::Scene& s) {
            GameObject& m = s.CreateObject("TrashManager");
            manager = &m.AddComponent<TrashManager>();
            manager->trashPrefab = trash;
            for (std::size_t i = 0; i < spawnAt.size(); ++i) {
                GameObject& p = s.CreateObject("TrashPoint" + std::to_string(i));
                p.GetTransform().SetPosition(spawnAt[i]);
                manager->spawnPoints.emplace_back(&p.GetTransform());
                points.push_back(&p);
            }
            rewardPoint = &s.CreateObject("RewardPoint");
            // Away from the trash, so a reward placed at the trash itself would fail the position
            // check.
            rewardPoint->GetTransform().SetPositionAndRotation({5, 0, 6}, engine::Quaternion::Euler(0, 90, 0));

            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->GetTransform().SetPosition(kAway);
            // The cleanup is started by overlap, so both the player and the robot need a volume.
            player->AddComponent<engine::SphereCollider>().isTrigger = true;
            playerAnimator = &player->AddComponent<engine::Animator>(CleaningAnimator());

            // Only its animator and tag matter here; its walking is the robot's own test.
            robot = &s.CreateObject("Robot");
            robot->SetTag("Cleaner");
            robot->GetTransform().SetPosition(-kAway);
            robot->AddComponent<engine::SphereCollider>().isTrigger = true;
            robotAnimator = &robot->AddComponent<engine::Animator>(CleaningAnimator());
            robotAI = &robot->AddComponent<CleanerAI>();
            robotAI->animator = robotAnimator;
            // Disabled, the robot neither searches nor walks away from where a test puts it, yet
            // the cleanup can still find the component and its animator.
            robotAI->SetEnabled(false);
        });
        removedId = TrashCleanup::TrashRemoved.Subscribe([this](GameObject* t) {
            removed.push_back(t);
            // Looked up inside the handler, because after that frame the object is gone and the
            // question could no longer be asked.
            existedWhenRemoved.push_back(t && t->GetComponent<TrashCleanup>() != nullptr);
        });
    }
    // The event outlives the rig, and a handler left behind would write into destroyed vectors.
    // The destructor body runs before the members go, so the handler is already removed when the
    // scene is torn down.
    ~TrashRig() { TrashCleanup::TrashRemoved.Unsubscribe(removedId); }

    void Run(float seconds) {
        // Rounded to the nearest frame, so a quotient just under a whole number does not lose a
        // step.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
    std::vector<GameObject*> Trash() const { return scene.FindGameObjectsWithTag("Trash"); }
    // Places one piece at the first point at once.
    GameObject& PlaceNow() {
        // With no interval the attempt falls due in the next step. The interval stays 0
        // afterwards, but no second piece follows until EnableSpawn is called; tests that grant
        // permission later set their own interval.
        manager->spawnInterval = 0;
        scene.Step(kDt);
        EXPECT_EQ(Trash().size(), 1u);
        // The expectation above does not stop the test, so at() is used: on an empty list it
        // throws instead of reading past the end.
        return *Trash().at(0);
    }
    // These helpers dereference without a check and may be used only while the piece still exists.
    TrashCleanup& Cleanup(GameObject& t) { return *t.GetComponent<TrashCleanup>(); }
    TimerUI& Timer(GameObject& t) { return *t.GetComponent<TimerUI>(); }
    float Fill(GameObject& t) { return Timer(t).timerFillImage->FillAmount(); }
    bool DisplayShown(GameObject& t) { return Timer(t).Image->ActiveSelf(); }
};

// Placement --------------------------------------------------------------------------------------

TEST(TrashPlacement, WithoutPermissionExactlyOneAttemptAfterTheInterval) {
    TrashRig rig({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    // The checks at 19.9 and 20.1 seconds enclose the manager's own interval of 20, which this
    // test leaves as it is.
    rig.Run(19.9f);
    EXPECT_TRUE(rig.Trash().empty());
    rig.Run(0.2f);
    ASSERT_EQ(rig.Trash().size(), 1u);
    EXPECT_FALSE(rig.manager->canSpawn);
    // A few frames have passed since the attempt, so a zero here shows that the timer stands still
    // while permission is missing.
    EXPECT_EQ(rig.manager->spawnTimer, 0.0f);
    // Time for five more intervals.
    rig.Run(100);
    EXPECT_EQ(rig.Trash().size(), 1u) << "the next one waits for EnableSpawn";

    GameObject& t = *rig.Trash()[0];
    EXPECT_EQ(t.Tag(), "Trash");
    EXPECT_EQ(t.GetTransform().Rotation(), engine::Quaternion::Identity);
    ASSERT_EQ(rig.manager->spawnedTrashPositions.size(), 1u);
    EXPECT_EQ(t.GetTransform().Position(), rig.manager->spawnedTrashPositions[0]);
}

TEST(TrashPlacement, EachPermissionGivesOneAttemptAndUsedPointsStayTakenAfterCleaning) {
    TrashRig rig({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    rig.manager->spawnInterval = 1;
    int attempts = 0;
    // An attempt that hits a taken point is spent, so far more than three are granted. If the
    // points are equally likely, one of them is missed 41 times in a row with a chance of
    // (2/3)^41, about 6 in 100 million.
    for (; attempts < 40; ++attempts) {
        rig.Run(1.0f);
        // Clean up whatever lies there, so only the taken points keep new trash away.
        for (GameObject* t : rig.Trash()) rig.scene.Destroy(*t);
        rig.manager->EnableSpawn();
    }
    // The last permission was given after the last run in the loop and still needs its interval.
    rig.Run(1.0f);
    const auto& placed = rig.manager->spawnedTrashPositions;
    ASSERT_EQ(placed.size(), 3u) << "one per point per run, however often permitted";
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_NE(placed[i], placed[j]);
}

TEST(TrashPlacement, AnAttemptOnATakenPointPlacesNothingAndUsesThePermission) {
    // With a single point the second attempt has no choice but to hit the taken one.
    TrashRig rig({{2, 0, 2}});
    rig.manager->spawnInterval = 1;
    rig.Run(1.1f);
    ASSERT_EQ(rig.Trash().size(), 1u);
    rig.manager->EnableSpawn();
    rig.Run(1.1f);
    EXPECT_EQ(rig.Trash().size(), 1u);
    EXPECT_EQ(rig.manager->spawnedTrashPositions.size(), 1u);
    EXPECT_FALSE(rig.manager->canSpawn);
}

// One row of the distance table: the places already used, the place asked about and the expected
// answer.
struct OccupiedCase {
    const char* name;
    std::vector<Vector3> placed;
    Vector3 query;
    bool occupied;
};

struct OccupiedTest : ::testing::TestWithParam<OccupiedCase> {};

TEST_P(OccupiedTest, CloserThanOneInThreeDimensions) {
    const OccupiedCase& c = GetParam();
    TrashRig rig({});
    // Written directly, so the answer depends on this list alone; without spawn points the manager
    // adds nothing to it.
    rig.manager->spawnedTrashPositions = c.placed;
    EXPECT_EQ(rig.manager->IsPositionOccupied(c.query), c.occupied);
}

// The limit is strict, so exactly 1 is free. HeightCounts is about 1.04 away in space but only
// 0.85 on the floor, so leaving out the height would wrongly call it occupied. DiagonalUnderOne is
// about 0.87 away. In AnyOfSeveral the near place comes second, so the search must not end at the
// first one.
INSTANTIATE_TEST_SUITE_P(
    Distances, OccupiedTest,
    ::testing::Values(OccupiedCase{"EmptyList", {}, {0, 0, 0}, false},
                      OccupiedCase{"SamePoint", {{1, 0, 1}}, {1, 0, 1}, true},
                      OccupiedCase{"JustUnderOne", {{0, 0, 0}}, {0.99f, 0, 0}, true},
                      OccupiedCase{"ExactlyOne", {{0, 0, 0}}, {1, 0, 0}, false},
                      OccupiedCase{"HeightCounts", {{0, 0, 0}}, {0.6f, 0.6f, 0.6f}, false},
                      OccupiedCase{"DiagonalUnderOne", {{0, 0, 0}}, {0.5f, 0.5f, 0.5f}, true},
                      OccupiedCase{"AnyOfSeveral", {{9, 0, 9}, {0, 0, 0}}, {0, 0, 0.5f}, true}),
    [](const ::testing::TestParamInfo<OccupiedCase>& info) { return std::string(info.param.name); });

TEST(TrashPlacement, TwoPointsUnderOneApartShareTheirPlace) {
    // Half a unit apart, so whichever point is used first also blocks the other.
    TrashRig rig({{0, 0, 0}, {0.5f, 0, 0}});
    rig.manager->spawnInterval = 1;
    for (int i = 0; i < 30; ++i) {
        rig.Run(1.0f);
        rig.manager->EnableSpawn();
    }
    EXPECT_EQ(rig.Trash().size(), 1u);
}

TEST(TrashPlacement, NoSpawnPointsPlacesNothingAndSaysSoOnce) {
    // Created before the rig, so that warnings from loading the scene would be counted too.
    engine::LogCapture log;
    TrashRig rig({});
    rig.manager->spawnInterval = 0.1f;
    for (int i = 0; i < 5; ++i) {
        // Twice the interval, so an attempt falls due in each of the five rounds; the warning may
        // still appear only once.
        rig.Run(0.2f);
        rig.manager->EnableSpawn();
    }
    EXPECT_TRUE(rig.Trash().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(TrashPlacement, PermitGivesTheNextAttemptWhenTrashIsCleaned) {
    TrashRig rig({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    rig.manager->GetGameObject().AddComponent<TrashSpawnPermit>();
    GameObject& t = rig.PlaceNow();
    EXPECT_FALSE(rig.manager->canSpawn);
    // PlaceNow left the interval at 0, with which a new permission would be spent in the next
    // frame. A long one keeps it visible until the check.
    rig.manager->spawnInterval = 100;
    rig.player->GetTransform().SetPosition(t.GetTransform().Position());
    rig.Run(3.2f);
    ASSERT_EQ(rig.removed.size(), 1u);
    EXPECT_TRUE(rig.manager->canSpawn);
}

// Cleanup ----------------------------------------------------------------------------------------

struct CleanerCase {
    const char* name;
    bool player;  // else the robot
    bool authored;  // the trash names the robot; otherwise it is found on the entering volume
};

struct CleanupTest : ::testing::TestWithParam<CleanerCase> {};

TEST_P(CleanupTest, ThreeSecondsInTheTrashRemoveItOnce) {
    const bool byPlayer = GetParam().player;
    TrashRig rig({{0, 0, 0}}, true);
    // Must come before PlaceNow, because the template reads it while building the piece.
    rig.authorRobot = GetParam().authored;
    GameObject& t = rig.PlaceNow();
    GameObject& who = byPlayer ? *rig.player : *rig.robot;
    // The volume reaches 0.5 from its centre, so 0.3 is inside without being the exact middle.
    who.GetTransform().SetPosition({0, 0, 0.3f});
    // A few frames for the physics step to report the overlap and the cleanup to begin.
    rig.Run(0.1f);
    EXPECT_TRUE(rig.Cleanup(t).isCleaning);
    if (byPlayer) {
        EXPECT_TRUE(rig.playerAnimator->GetBool("IsClean"));
        EXPECT_TRUE(rig.DisplayShown(t));
    } else {
        EXPECT_TRUE(rig.robotAnimator->GetBool("IsClean"));
        EXPECT_FALSE(rig.robotAnimator->GetBool("IsMove"));
        EXPECT_FALSE(rig.DisplayShown(t)) << "no display for the robot";
        EXPECT_FALSE(rig.playerAnimator->GetBool("IsClean"));
    }
    rig.Run(1.9f);
    if (byPlayer) {
        // Two of three seconds have passed; the tolerance of 0.02 is about three frames.
        EXPECT_NEAR(rig.Fill(t), 2.0f / 3.0f, 0.02f);
    }
    // Together 2.85 seconds since the arrival; the next run brings it to 3.1.
    rig.Run(0.85f);
    EXPECT_TRUE(rig.removed.empty()) << "not before three seconds";
    EXPECT_EQ(rig.Trash().size(), 1u);
    rig.Run(0.25f);
    ASSERT_EQ(rig.removed.size(), 1u);
    EXPECT_EQ(rig.removed[0], &t);
    EXPECT_TRUE(rig.existedWhenRemoved[0]) << "raised while the trash still exists";
    EXPECT_TRUE(rig.Trash().empty()) << "gone at the end of that frame";
    EXPECT_FALSE(rig.playerAnimator->GetBool("IsClean"));
    EXPECT_FALSE(rig.robotAnimator->GetBool("IsClean"));
    // In the player's case the trash names the robot, so the flag reaches its animator although it
    // stands far away.
    EXPECT_TRUE(rig.robotAnimator->GetBool("IsMove")) << "set on the completing frame whoever cleaned";

    std::vector<Reward*> rewards;
    rig.scene.FindObjectsOfType(rewards);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->GetTransform().Position(), rig.rewardPoint->GetTransform().Position());
    // The cleaner is still on the spot, so a second notice or reward would have time to show.
    rig.Run(2);
    EXPECT_EQ(rig.removed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cleaners, CleanupTest,
                         ::testing::Values(CleanerCase{"Player", true, true}, CleanerCase{"Robot", false, true},
                                           CleanerCase{"RobotFoundByItsVolume", false, false}),
                         [](const ::testing::TestParamInfo<CleanerCase>& info) { return std::string(info.param.name); });

TEST(TrashCleanupTest, LeavingStopsTheCleanupAndTheNextTryNeedsTheFullTime) {
    TrashRig rig({{0, 0, 0}});
    GameObject& t = rig.PlaceNow();
    rig.player->GetTransform().SetPosition({0, 0, 0});
    // Two of the three seconds; if they were kept, one more after coming back would finish the
    // job.
    rig.Run(2.0f);
    rig.player->GetTransform().SetPosition(kAway);
    // Two frames, enough for the exit to be noticed and the cleanup to stop.
    rig.Run(0.04f);
    EXPECT_FALSE(rig.Cleanup(t).isCleaning);
    EXPECT_EQ(rig.Fill(t), 0.0f);
    EXPECT_FALSE(rig.DisplayShown(t));
    EXPECT_FALSE(rig.playerAnimator->GetBool("IsClean"));

    rig.player->GetTransform().SetPosition({0, 0, 0});
    rig.Run(1.0f);
    EXPECT_NEAR(rig.Fill(t), 1.0f / 3.0f, 0.02f) << "the display starts from empty with the cleanup";
    // 2.9 seconds into the second try, so the display is nearly full at about 0.97 while the trash
    // must still be there.
    rig.Run(1.9f);
    EXPECT_TRUE(rig.removed.empty()) << "the full three seconds again";
    EXPECT_GT(rig.Fill(t), 0.9f);
    rig.Run(0.2f);
    EXPECT_EQ(rig.removed.size(), 1u);
}

TEST(TrashCleanupTest, FirstArrivalOwnsTheCleanupAndEitherLeavingStopsIt) {
    TrashRig rig({{0, 0, 0}});
    GameObject& t = rig.PlaceNow();
    rig.player->GetTransform().SetPosition({0, 0, 0});
    rig.Run(1.0f);
    // Inside the same volume, so both actors overlap the trash from here on.
    rig.robot->GetTransform().SetPosition({0.2f, 0, 0});
    rig.Run(1.0f);
    EXPECT_FALSE(rig.robotAnimator->GetBool("IsClean")) << "the robot's arrival is ignored while the player cleans";
    EXPECT_NEAR(rig.Cleanup(t).cleanupTimer, 2.0f, 0.03f);

    // The robot leaves: the player's cleanup stops too, and starts again from zero while the
    // player stays.
    rig.robot->GetTransform().SetPosition(-kAway);
    // Stepped singly, since two frames must cover both the stop and the new start; the timer may
    // then hold at most 0.04 seconds.
    rig.scene.Step(kDt);
    rig.scene.Step(kDt);
    EXPECT_TRUE(rig.Cleanup(t).isCleaning);
    EXPECT_LE(rig.Cleanup(t).cleanupTimer, 2 * kDt + 1e-4f) << "restarted from zero";
    // The player has now been there for over 4.5 seconds, but only about 2.5 count since the
    // restart.
    rig.Run(2.5f);
    EXPECT_TRUE(rig.removed.empty());
    rig.Run(0.6f);
    EXPECT_EQ(rig.removed.size(), 1u);
}

TEST(TrashCleanupTest, ARewardNeedsItsTemplate) {
    TrashRig rig({{0, 0, 0}});
    rig.PlaceNow();
    rig.player->GetTransform().SetPosition({0, 0, 0});
    // Past the three seconds, so the removal itself is complete when the rewards are counted.
    rig.Run(3.2f);
    EXPECT_EQ(rig.removed.size(), 1u);
    std::vector<Reward*> rewards;
    rig.scene.FindObjectsOfType(rewards);
    EXPECT_TRUE(rewards.empty());
}

TEST(TrashCleanupTest, OthersDoNotClean) {
    TrashRig rig({{0, 0, 0}});
    GameObject& t = rig.PlaceNow();
    // It is never moved from the origin, so it stands in the middle of the trash for the whole
    // four seconds; only its tag sets it apart from the player.
    GameObject& client = rig.scene.CreateObject("Client");
    client.SetTag("Client");
    client.AddComponent<engine::SphereCollider>().isTrigger = true;
    rig.Run(4);
    EXPECT_FALSE(rig.Cleanup(t).isCleaning);
    EXPECT_TRUE(rig.removed.empty());
}

// Display ----------------------------------------------------------------------------------------

TEST(TimerDisplay, HiddenAtFirstFillsOverItsDurationAndEmptiesWhenFull) {
    // Uses a bare scene instead of the rig, so the timer is driven by its own calls and not by a
    // cleanup.
    engine::Scene scene;
    TimerUI* timer = nullptr;
    GameObject* display = nullptr;
    engine::Image* fill = nullptr;
    scene.Load([&](engine::Scene& s) {
        display = &s.CreateObject("Display");
        fill = &display->AddComponent<engine::Image>();
        // On an object of its own, so hiding the display does not switch off the object that
        // carries the timer.
        timer = &s.CreateObject("Timer").AddComponent<TimerUI>();
        timer->Image = display;
        timer->timerFillImage = fill;
        timer->totalCleanupDuration = 1;
    });
    // The display starts out active; the first frame has to hide it before any cleaning begins.
    scene.Step(kDt);
    EXPECT_FALSE(display->ActiveSelf());
    timer->StartCleaning();
    EXPECT_TRUE(display->ActiveSelf());
    // 25 frames of 0.02 are half of the one second duration.
    for (int i = 0; i < 25; ++i) scene.Step(kDt);
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 0.01f);
    // This makes 51 frames or 1.02 seconds, one frame more than needed, so rounding in the summed
    // time does not matter.
    for (int i = 0; i < 26; ++i) scene.Step(kDt);
    EXPECT_FALSE(timer->isCleaning);
    EXPECT_EQ(fill->FillAmount(), 0.0f);
    EXPECT_EQ(timer->timer, 0.0f);
    EXPECT_TRUE(display->ActiveSelf()) << "stays shown; the trash goes with it";
    // Filling up ends the timing but not the showing; hiding takes this explicit call, even when
    // no cleaning is running any more.
    timer->StopCleaning();
    EXPECT_FALSE(display->ActiveSelf());
}

}  // namespace
