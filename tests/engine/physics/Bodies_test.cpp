#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Walks at a fixed velocity in the physics tick, as the player's mover does.
class Walker : public Component {
public:
    Vector3 velocity{};
    void FixedUpdate() override { GetTransform().Translate(velocity * GetTime().DeltaTime()); }
};

// A self-closing door: the motor's target speed is set against the angle.
class DoorCloser : public Component {
public:
    void FixedUpdate() override {
        auto* hinge = GetComponent<HingeJoint>();
        hinge->motor.targetVelocity = -hinge->Angle();
    }
};

class Bodies : public testing::Test {
protected:
    GameObject& Solid(const std::string& name, Vector3 at, Vector3 size, float yaw = 0, bool trigger = false) {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetRotation(Quaternion::Euler(0, yaw, 0));
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    Walker& Character(Vector3 at, Vector3 velocity, float radius = 0.5f) { return CharacterIn(scene, at, velocity, radius); }
    static Walker& CharacterIn(Scene& scene, Vector3 at, Vector3 velocity, float radius) {
        GameObject& o = scene.CreateObject("Player");
        o.GetTransform().SetPosition(at);
        o.AddComponent<CharacterBody>().radius = radius;
        o.AddComponent<CapsuleCollider>().radius = radius;  // its own volume never blocks it
        auto& w = o.AddComponent<Walker>();
        w.velocity = velocity;
        return w;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) scene.Step(0.02f);
    }
    Scene scene;
};

struct WallCase {
    std::string name;
    Vector3 start, velocity;
    float wallYaw;
    // Where the body must end, along the wall's outward normal: face - radius.
    Vector3 normal;
    float expectedDepth;  // dot(position - wall centre, normal)
    bool slides;          // keeps moving along the wall
};

class WallTable : public Bodies, public testing::WithParamInterface<WallCase> {};

TEST_P(WallTable, StopsAtTheFace) {
    const WallCase& c = GetParam();
    // A 10 x 2 x 1 wall at (0, 1, 5): its near face is 0.5 from its centre.
    Solid("Wall", {0, 1, 5}, {10, 2, 1}, c.wallYaw);
    Walker& w = Character(c.start, c.velocity);
    Run(150);
    const Vector3 p = w.GetTransform().Position();
    EXPECT_NEAR(Vector3::Dot(p - Vector3{0, 0, 5}, c.normal), c.expectedDepth, 1e-3f) << p.x << " " << p.z;
    const Vector3 before = p;
    Run(1);
    const Vector3 after = w.GetTransform().Position();
    if (c.slides) {
        EXPECT_GT(Vector3::Distance(before, after), 0.01f);
    } else {
        EXPECT_LT(Vector3::Distance(before, after), 1e-4f);
    }
    EXPECT_NEAR(after.y, 0, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Approaches, WallTable,
    testing::Values(WallCase{"HeadOn", {0, 0, 0}, {0, 0, 3}, 0, {0, 0, -1}, 1.0f, false},
                    WallCase{"Diagonal", {-3, 0, 0}, {1, 0, 3}, 0, {0, 0, -1}, 1.0f, true},
                    // Turned 90 degrees the wall runs along z; walk into it along x.
                    WallCase{"TurnedWall", {-3, 0, 5}, {3, 0, 0}, 90, {-1, 0, 0}, 1.0f, false}),
    [](const testing::TestParamInfo<WallCase>& info) { return info.param.name; });

TEST_F(Bodies, SettlesInACornerWithoutJitter) {
    Solid("Back", {0, 1, 5}, {10, 2, 1});
    Solid("Side", {3, 1, 0}, {1, 2, 10});
    Walker& w = Character({0, 0, 0}, {2, 0, 2});
    Run(150);
    std::vector<Vector3> trail;
    for (int i = 0; i < 10; ++i) {
        Run(1);
        trail.push_back(w.GetTransform().Position());
    }
    for (const Vector3& p : trail) {
        EXPECT_NEAR(p.x, 2.0f, 1e-3f);  // side face at 2.5
        EXPECT_NEAR(p.z, 4.0f, 1e-3f);  // back face at 4.5
        EXPECT_LT(Vector3::Distance(p, trail.front()), 1e-5f);
    }
}

TEST_F(Bodies, SlidesAlongTwoShelvesWithoutSnagging) {
    Solid("ShelfA", {-2, 1, 5}, {4, 2, 1});
    Solid("ShelfB", {2, 1, 5}, {4, 2, 1});
    Walker& w = Character({-3, 0, 3.9f}, {2, 0, 0.5f});
    Run(150);  // 3 seconds: 6 units along x
    const Vector3 p = w.GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-2f);  // a snag would cost whole steps (0.04 each)
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
}

struct PassCase {
    std::string name;
    Vector3 at;
    bool trigger;
};
class PassTable : public Bodies, public testing::WithParamInterface<PassCase> {};

TEST_P(PassTable, DoesNotBlock) {
    Solid("Thing", GetParam().at, {10, 1, 1}, 0, GetParam().trigger);
    Walker& w = Character({0, 0, 0}, {0, 0, 3});
    Run(100);
    EXPECT_NEAR(w.GetTransform().Position().z, 6.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Volumes, PassTable,
                         testing::Values(PassCase{"TriggerBox", {0, 0.5f, 5}, true},
                                         PassCase{"SolidAboveTheHead", {0, 3.5f, 5}, false}),
                         [](const testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// A 1 m leaf hinged at the origin, lying along +x; a character walks through it along +z.
class Door : public Bodies {
protected:
    HingeJoint& MakeDoor() { return MakeDoorIn(scene); }
    static HingeJoint& MakeDoorIn(Scene& scene) {
        GameObject& leaf = scene.CreateObject("Leaf");
        auto& box = leaf.AddComponent<BoxCollider>();
        box.size = {1, 2, 0.1f};
        box.center = {0.5f, 1, 0};
        auto& hinge = leaf.AddComponent<HingeJoint>();
        hinge.useMotor = true;
        hinge.motor.force = 20;
        hinge.useLimits = true;
        hinge.limits = {-100, 100};
        leaf.AddComponent<DoorCloser>();
        return hinge;
    }
    // Angle after each step: walk through for 2 s, then 6 s alone.
    static std::vector<float> Trace(Scene& scene, HingeJoint& hinge, Walker& w) {
        std::vector<float> angles;
        for (int i = 0; i < 400; ++i) {
            if (i == 100) w.velocity = {};
            scene.Step(0.02f);
            angles.push_back(hinge.Angle());
        }
        return angles;
    }
};

TEST_F(Door, PushedOpenThenClosedByTheMotor) {
    HingeJoint& hinge = MakeDoor();
    Walker& w = Character({0.6f, 0, -1.5f}, {0, 0, 1.5f}, 0.3f);
    const std::vector<float> angles = Trace(scene, hinge, w);
    const float widest = *std::min_element(angles.begin(), angles.end());
    EXPECT_LT(widest, -45.0f);  // swung away from the walker (+z)
    EXPECT_GT(w.GetTransform().Position().z, 1.0f) << "the walker got through";
    EXPECT_NEAR(angles.back(), 0.0f, 1.0f);
    EXPECT_NEAR(hinge.Velocity(), 0.0f, 2.0f);
    // The leaf is posed by the joint: its far end follows the angle.
    const Vector3 tip = hinge.GetTransform().TransformPoint({1, 0, 0});
    EXPECT_NEAR(tip.x, std::cos(angles.back() * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(Door, BlocksAtItsLimit) {
    HingeJoint& hinge = MakeDoor();
    hinge.limits = {-20, 20};
    Walker& w = Character({0.6f, 0, -1.5f}, {0, 0, 1.5f}, 0.3f);
    Run(100);
    EXPECT_NEAR(hinge.Angle(), -20.0f, 1e-3f);
    // Stopped against the leaf, which at -20 degrees crosses x = 0.6 near z = 0.22.
    EXPECT_LT(w.GetTransform().Position().z, 0.3f);
}

TEST_F(Door, SameRunSameAngles) {
    std::vector<float> runs[2];
    for (auto& run : runs) {
        Scene fresh;
        HingeJoint& hinge = MakeDoorIn(fresh);
        Walker& w = CharacterIn(fresh, {0.6f, 0, -1.5f}, {0, 0, 1.5f}, 0.3f);
        run = Trace(fresh, hinge, w);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(Door, FreeSpinMotorNeverBrakes) {
    HingeJoint& hinge = MakeDoor();
    hinge.GetGameObject().GetComponent<DoorCloser>()->SetEnabled(false);
    hinge.motor = {10, 100, true};
    hinge.angularDamping = 0;
    Walker& w = Character({0.6f, 0, -1.5f}, {0, 0, 1.5f}, 0.3f);
    Run(60);  // the push gives the leaf far more than 10 deg/s the other way
    EXPECT_LT(hinge.Velocity(), -10.0f);
    w.velocity = {};
    const float speed = hinge.Velocity();
    w.GetTransform().SetPosition({5, 0, 5});
    Run(1);
    EXPECT_FLOAT_EQ(hinge.Velocity(), speed);
}

}  // namespace

// Many bodies and many solids take the grid path; they must stop exactly as a lone body does.
TEST_F(Bodies, ACrowdWalkingIntoALongWallStopsAtItsFace) {
    for (int i = 0; i < 20; ++i) Solid("Wall " + std::to_string(i), {float(i) * 2.0f, 1, 5}, {2, 2, 1});
    std::vector<Walker*> crowd;
    for (int i = 0; i < 30; ++i) crowd.push_back(&Character({float(i) * 1.3f, 0, 0}, {0, 0, 3}, 0.5f));
    Run(150);
    for (Walker* w : crowd) EXPECT_NEAR(w->GetTransform().Position().z, 4.5f - 0.5f, 0.02f) << w->GetTransform().Position().x;
}

// A wall that stood still and is then moved blocks at its new place, for one body (every solid
// in turn) and for a crowd (the solids near each body, from the grid).
TEST_F(Bodies, AWallMovedAfterStandingBlocksAtItsNewPlace) {
    for (const int walkers : {1, 30}) {
        SCOPED_TRACE(walkers);
        Scene s;
        std::vector<GameObject*> walls;
        for (int i = 0; i < 20; ++i) {
            GameObject& wall = s.CreateObject("Wall");
            wall.GetTransform().SetPosition({float(i) * 2.0f, 1, 20});  // far ahead at first
            wall.AddComponent<BoxCollider>().size = {2, 2, 1};
            walls.push_back(&wall);
        }
        std::vector<Walker*> crowd;
        for (int i = 0; i < walkers; ++i) crowd.push_back(&CharacterIn(s, {float(i) * 1.3f, 0, 0}, {0, 0, 3}, 0.5f));
        for (int i = 0; i < 5; ++i) s.Step(0.02f);
        for (GameObject* wall : walls) wall->GetTransform().Translate({0, 0, -15});  // to z = 5
        for (int i = 0; i < 150; ++i) s.Step(0.02f);
        for (Walker* w : crowd) EXPECT_NEAR(w->GetTransform().Position().z, 5 - 0.5f - 0.5f, 1e-3f);
    }
}

// A body left standing clear is not pushed again until something could change that: each of
// these changes, made after it has stood for a while, pushes it out of the wall.
TEST_F(Bodies, AStandingBodyIsPushedOutWhenSomethingAroundItChanges) {
    struct Case {
        const char* what;
        void (*change)(GameObject& wall, GameObject& spare, CharacterBody& body);
        float z;  // where the body ends: the face it meets, less its radius
    };
    const Case cases[] = {
        {"the wall moves onto it", [](GameObject& wall, GameObject&, CharacterBody&) { wall.GetTransform().Translate({0, 0, -0.4f}); },
         0.2f - 0.5f},
        {"a wall is switched on over it", [](GameObject&, GameObject& spare, CharacterBody&) { spare.SetActive(true); }, 0.2f - 0.5f},
        {"it grows into the wall", [](GameObject&, GameObject&, CharacterBody& body) { body.radius = 0.8f; }, 0.6f - 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject& wall = s.CreateObject("Wall");
        wall.GetTransform().SetPosition({0, 1, 1.1f});  // its face at z = 0.6, 0.1 ahead of the body
        wall.AddComponent<BoxCollider>().size = {4, 2, 1};
        GameObject& spare = s.CreateObject("Spare");
        spare.GetTransform().SetPosition({0, 1, 0.7f});  // its face at z = 0.2, inside the body
        spare.AddComponent<BoxCollider>().size = {4, 2, 1};
        spare.SetActive(false);
        Walker& walker = CharacterIn(s, {0, 0, 0}, {}, 0.5f);
        for (int i = 0; i < 10; ++i) s.Step(0.02f);
        ASSERT_EQ(walker.GetTransform().Position(), Vector3(0, 0, 0));
        c.change(wall, spare, *walker.GetComponent<CharacterBody>());
        for (int i = 0; i < 10; ++i) s.Step(0.02f);
        EXPECT_NEAR(walker.GetTransform().Position().z, c.z, 1e-3f);
    }
}
