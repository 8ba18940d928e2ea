// Doors: the scripted leaf that turns the short way round, and the hinge door its motor closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "game/doors/Door.h"
#include "game/doors/DoorObject.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Tries two kinds of door by stepping a small scene 0.02 s at a time. In DoorScene a trigger
// volume turns a separate leaf at a fixed speed when a tagged walker comes or goes; the tests move
// the walker with Enter and Leave and read the leaf's yaw. In HingeScene the leaf hangs on a hinge
// and the Door sets the motor's speed from the angle, so it slows as it closes. Both rigs take a
// first step in their constructors, so a test begins with the components already running.
constexpr float kDt = 0.02f;

// A door volume at the origin with its leaf, and a walker of one tag standing off to the side.
struct DoorScene {
    engine::Scene scene;
    DoorObject* door = nullptr;
    GameObject* leaf = nullptr;
    GameObject* walker = nullptr;

    // The walker starts 30 away while the volume reaches 1 from the origin, so the first step runs
    // with nobody inside. Both colliders are triggers, so only coming and going counts, not
    // contact.
    DoorScene(float leafYaw, const std::string& tag = "Player") {
        scene.Load([&](engine::Scene& s) {
            leaf = &s.CreateObject("Leaf");
            leaf->GetTransform().SetRotation(engine::Quaternion::Euler(0, leafYaw, 0));
            GameObject& volume = s.CreateObject("DoorVolume");
            auto& box = volume.AddComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = {2, 2, 2};
            door = &volume.AddComponent<DoorObject>();
            door->objeToRotate = &leaf->GetTransform();
            walker = &s.CreateObject("Walker");
            walker->SetTag(tag);
            walker->GetTransform().SetPosition({30, 0, 0});
            walker->AddComponent<engine::SphereCollider>().isTrigger = true;
        });
        scene.Step(kDt);
    }
    // Sets the position outright; the door learns of it only when the scene is stepped next.
    void Enter() { walker->GetTransform().SetPosition({0, 0, 0}); }
    void Leave() { walker->GetTransform().SetPosition({30, 0, 0}); }
    // Compare it through DeltaAngle, since one heading has several values, such as -10 and 350.
    float Yaw() const { return leaf->GetTransform().EulerAngles().y; }
};

struct TurnCase {
    const char* name;
    float start;
    float target;
    bool onEntry;  // turn to enterRotation on entry, or to exitRotation on leaving
    float degrees;  // the short way
};

struct DoorTurnTest : ::testing::TestWithParam<TurnCase> {};

TEST_P(DoorTurnTest, TurnsTheShortWayAtItsSpeedAndStops) {
    const TurnCase& c = GetParam();
    DoorScene s(c.start);
    if (c.onEntry) {
        s.door->enterRotation = c.target;
    } else {
        s.door->exitRotation = c.target;
        // For a turn on leaving, the entry rotation is where the leaf already stands, so going in
        // does not move it and the turn measured is the one back out.
        s.door->enterRotation = c.start;
        s.Enter();
        s.scene.Step(kDt);
    }
    c.onEntry ? s.Enter() : s.Leave();
    // travelled adds up the size of each frame's turn, so it matches the short way only if the
    // leaf neither overshoots nor swings back.
    float travelled = 0, previous = s.Yaw(), arrivedAt = -1, farthestFromPath = 0;
    const float startTime = s.scene.GetTime().TimeSinceStart();
    // 600 frames are 12 s, twice what the longest case needs (90 degrees at 15 a second), so the
    // leaf must also stay put after arriving.
    for (int i = 0; i < 600; ++i) {
        s.scene.Step(kDt);
        const float yaw = s.Yaw();
        travelled += std::fabs(engine::Mathf::DeltaAngle(previous, yaw));
        previous = yaw;
        // Every angle passed lies on the short arc from start to target.
        const float fromStart = std::fabs(engine::Mathf::DeltaAngle(c.start, yaw));
        const float toTarget = std::fabs(engine::Mathf::DeltaAngle(yaw, c.target));
        // On the short arc the two distances add up to c.degrees and the excess is 0. From 170 to
        // -170, a yaw of 180 gives 10 + 10 - 20 = 0, while 160 gives 10 + 30 - 20 = 20.
        farthestFromPath = std::max(farthestFromPath, fromStart + toTarget - c.degrees);
        if (arrivedAt < 0 && toTarget < 1e-3f) arrivedAt = s.scene.GetTime().TimeSinceStart() - startTime;
    }
    EXPECT_NEAR(travelled, c.degrees, 0.05f);
    EXPECT_LT(farthestFromPath, 0.05f);
    // The turn starts in the physics step of the entry and runs on frame ticks at 15 a second.
    EXPECT_NEAR(arrivedAt, c.degrees / 15.0f, 2 * kDt);
    EXPECT_FALSE(s.door->isRotating);
}

// The cases of 20 degrees cross the seam at 180 or 360, where plain subtraction would give 340.
INSTANTIATE_TEST_SUITE_P(Angles, DoorTurnTest,
                         ::testing::Values(TurnCase{"OpensToMinus90", 0, -90, true, 90},
                                           TurnCase{"From170ToMinus170", 170, -170, true, 20},
                                           TurnCase{"BackFromMinus170To170", -170, 170, false, 20},
                                           TurnCase{"From10To350", 10, 350, true, 20}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// The target is nearer than one tick's turn, so the first tick must land on it and not run on to
// -0.3. The flag clears a tick later, when the leaf is found already there. The turn writes a
// rotation of yaw alone, which is why the tilt of 5 disappears.
TEST(DoorObjectTest, StopsOnTheTickAfterArrivingAndLevelsTheLeaf) {
    DoorScene s(0);
    s.door->enterRotation = -0.2f;  // one tick's turn is 0.3
    s.leaf->GetTransform().SetRotation(engine::Quaternion::Euler(5, 0, 0));
    s.Enter();
    s.scene.Step(kDt);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(s.Yaw(), -0.2f), 0, 1e-3f) << "lands exactly";
    EXPECT_TRUE(s.door->isRotating) << "judged on the angle read before the turn";
    EXPECT_NEAR(s.leaf->GetTransform().EulerAngles().x, 0, 1e-3f) << "the tilt is gone";
    s.scene.Step(kDt);
    EXPECT_FALSE(s.door->isRotating);
}

struct OpenerCase {
    const char* tag;
    bool opens;
};

struct DoorOpenerTest : ::testing::TestWithParam<OpenerCase> {};

TEST_P(DoorOpenerTest, PlayerAndEveryStaffTierOpenItOthersDoNot) {
    const OpenerCase& c = GetParam();
    DoorScene s(0, c.tag);
    s.Enter();
    // 50 frames are 1 s, so an opening leaf has turned about 15 degrees, clear of the 10 asked
    // for.
    for (int i = 0; i < 50; ++i) s.scene.Step(kDt);
    EXPECT_EQ(std::fabs(engine::Mathf::DeltaAngle(s.Yaw(), 0)) > 10, c.opens);
    s.Leave();
    // 6 s are enough for 90 degrees, far more than the leaf has opened. For the other tags it
    // simply has to be at 0 still.
    for (int i = 0; i < 300; ++i) s.scene.Step(kDt);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(s.Yaw(), 0), 0, 1e-3f) << "closed again";
}

INSTANTIATE_TEST_SUITE_P(Tags, DoorOpenerTest,
                         ::testing::Values(OpenerCase{"Player", true}, OpenerCase{"Staff", true},
                                           OpenerCase{"StaffJr", true}, OpenerCase{"StaffMid", true},
                                           OpenerCase{"StaffSr", true}, OpenerCase{"Client", false},
                                           OpenerCase{"Trash", false}),
                         [](const ::testing::TestParamInfo<OpenerCase>& info) { return std::string(info.param.tag); });

// An exit sets the target back to exitRotation whoever remains inside. The target is read one step
// after leaving, once the physics step has noticed the exit.
TEST(DoorObjectTest, OneLeavingClosesItThoughAnotherIsStillInside) {
    DoorScene s(0);
    GameObject* staff = nullptr;
    staff = &s.scene.CreateObject("Staff");
    staff->SetTag("Staff");
    staff->AddComponent<engine::SphereCollider>().isTrigger = true;  // inside from the start
    s.Enter();
    for (int i = 0; i < 100; ++i) s.scene.Step(kDt);
    s.Leave();
    s.scene.Step(kDt);
    EXPECT_EQ(s.door->targetRotation, s.door->exitRotation) << "no counting";
}

// Hinge door ---------------------------------------------------------------------------------------

class Walker : public engine::Component {
public:
    Vector3 velocity{};
    // Moves in the physics step, so the body meets the leaf as it goes. It stands still until a
    // test sets the velocity.
    void FixedUpdate() override { GetTransform().Translate(velocity * GetTime().DeltaTime()); }
};

// A 1 m leaf hinged at the origin along +x with a closing Door on it.
struct HingeScene {
    engine::Scene scene;
    engine::HingeJoint* hinge = nullptr;
    Door* door = nullptr;

    HingeScene() {
        scene.Load([&](engine::Scene& s) {
            GameObject& leaf = s.CreateObject("Leaf");
            auto& box = leaf.AddComponent<engine::BoxCollider>();
            box.size = {1, 2, 0.1f};
            // Centred half its width out, the box covers x 0 to 1, which puts the hinge at its
            // edge and not in its middle.
            box.center = {0.5f, 1, 0};
            hinge = &leaf.AddComponent<engine::HingeJoint>();
            hinge->useMotor = true;
            hinge->motor.force = 20;
            hinge->useLimits = true;
            hinge->limits = {-100, 100};
            door = &s.CreateObject("Door").AddComponent<Door>();
            // Has to be set before the first step, by the end of which Door holds its own copy of
            // this hinge's motor, force included.
            door->hinge = hinge;
        });
        scene.Step(kDt);
    }
};

TEST(DoorTest, MotorAimsBackAtRestInProportionToTheDeflection) {
    HingeScene h;
    EXPECT_EQ(h.door->motor.force, 20) << "copied from the hinge";
    h.hinge->SetAngle(30);
    h.scene.Step(kDt);
    // At 30 degrees a second one step closes about 0.6, so the angle the speed was taken from may
    // differ slightly from 30.
    EXPECT_NEAR(h.door->motor.targetVelocity, -30, 1.5f);
    EXPECT_FLOAT_EQ(h.door->motor.targetVelocity, -h.door->angle);
    EXPECT_FLOAT_EQ(h.hinge->motor.targetVelocity, h.door->motor.targetVelocity) << "applied";
    EXPECT_EQ(h.hinge->motor.force, 20);
    std::vector<float> speeds;
    // The speed equals the angle left, so the deflection dies away gradually; if the motor keeps
    // up, 8 s bring 30 degrees down to about 0.01.
    for (int i = 0; i < 400; ++i) {
        h.scene.Step(kDt);
        speeds.push_back(-h.hinge->motor.targetVelocity);
    }
    EXPECT_NEAR(h.hinge->Angle(), 0, 0.5f);
    // Read from last to first the speeds must not fall, which means that in time they never rise.
    EXPECT_TRUE(std::is_sorted(speeds.rbegin(), speeds.rend())) << "slows as it closes";
}

TEST(DoorTest, PushedOpenBySomeoneWalkingThroughThenBackAtRest) {
    HingeScene h;
    GameObject& o = h.scene.CreateObject("Player");
    o.GetTransform().SetPosition({0.6f, 0, -1.5f});
    o.AddComponent<engine::CharacterBody>().radius = 0.3f;
    auto& walker = o.AddComponent<Walker>();
    // 100 frames at this speed cover 3 units, from z -1.5 to about 1.5. At x 0.6 the path leads
    // straight through the closed leaf.
    walker.velocity = {0, 0, 1.5f};
    float widest = 0;
    for (int i = 0; i < 400; ++i) {
        // Stopped near (0.6, 0, 1.5), about 1.6 from the hinge with a radius of 0.3, the body is
        // beyond the reach of the leaf, which has the remaining 6 s to close.
        if (i == 100) walker.velocity = {};
        h.scene.Step(kDt);
        widest = std::max(widest, std::fabs(h.hinge->Angle()));
    }
    EXPECT_GT(widest, 45);
    EXPECT_GT(o.GetTransform().Position().z, 1.0f) << "got through";
    EXPECT_NEAR(h.hinge->Angle(), 0, 1);
}

}  // namespace
