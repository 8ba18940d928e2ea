// The joystick-driven player: how far and which way one stick position walks it per physics
// tick, what it raises, the footstep object, and walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "PlayerRig.h"

using namespace player_test;
using engine::Vector2;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct StickCase {
    std::string name;
    Vector2 input;          // finger offset in pixels, or keyboard axes when `keyboard`
    bool keyboard = false;
    float deadZone = 0;
    int moveSpeed = 5;
    float rootYaw = 0;      // degrees
    bool walks = true;
    Vector3 velocity{};     // world units per second
    Vector3 facing{0, 0, 1};  // the model's forward afterwards (it starts facing +z)
};

TEST(PlayerMoverTest, StickPositionSetsSpeedDirectionAndFacing) {
    const float r = kStickRadius;
    const float diagonal = std::sqrt(0.5f);
    const std::vector<StickCase> cases = {
        {"inside the dead zone stands", {0.15f * r, 0}, false, 0.2f, 5, 0, false, {}, {0, 0, 1}},
        {"just past the dead zone walks at its own length", {0.25f * r, 0}, false, 0.2f, 5, 0, true, {1.25f, 0, 0}, {1, 0, 0}},
        {"half deflection forward is half speed", {0, 0.5f * r}, false, 0, 5, 0, true, {0, 0, 2.5f}, {0, 0, 1}},
        {"full deflection right", {r, 0}, false, 0, 5, 0, true, {5, 0, 0}, {1, 0, 0}},
        {"full deflection back", {0, -r}, false, 0, 5, 0, true, {0, 0, -5}, {0, 0, -1}},
        // Dragged past the rim: the stick's length is 1, so the speed is MoveSpeed, not more.
        {"full diagonal past the rim", {3 * r, 3 * r}, false, 0, 5, 0, true, {5 * diagonal, 0, 5 * diagonal}, {diagonal, 0, diagonal}},
        {"half diagonal", {-0.3f * r, 0.4f * r}, false, 0, 4, 0, true, {-1.2f, 0, 1.6f}, {-0.6f, 0, 0.8f}},
        {"just above zero creeps but turns fully", {1.2e-5f, 0}, true, 0, 5, 0, true, {6e-5f, 0, 0}, {1, 0, 0}},
        {"just below zero counts as released", {0.9e-5f, 0}, true, 0, 5, 0, false, {}, {0, 0, 1}},
        {"speed 0 stays but walks and turns", {-r, 0}, false, 0, 0, 0, true, {}, {-1, 0, 0}},
        // The step is taken in the root's own axes.
        {"turned root walks its own forward", {0, r}, false, 0, 5, 90, true, {5, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        PlayerRig rig({.moveSpeed = c.moveSpeed});
        rig.root->GetTransform().SetRotation(engine::Quaternion::Euler({0, c.rootYaw, 0}));
        rig.stick->SetDeadZone(c.deadZone);
        if (c.keyboard)
            rig.stick->SetKeyboardAxes(c.input.x, c.input.y);
        else
            rig.Hold(c.input);
        const Vector3 start = rig.Position();
        const int ticks = rig.Step(10);
        ASSERT_GT(ticks, 0) << c.name;

        const Vector3 moved = rig.Position() - start;
        const float seconds = float(ticks) * kStep;
        ExpectNear(moved, c.velocity * seconds, std::max(1e-4f * c.velocity.Magnitude(), 1e-9f), c.name);
        if (c.walks && c.velocity.Magnitude() > 0) {
            EXPECT_GT(Vector3::Dot(moved, c.velocity), 0) << c.name << ": moves the right way at all";
        }
        // A standing tick must not touch the model, which starts facing +z.
        ExpectNear(rig.Facing(), c.walks ? c.facing : Vector3{0, 0, 1}, 1e-5f, c.name + " facing");
        EXPECT_EQ(rig.walkAudio->ActiveSelf(), c.walks) << c.name;
        EXPECT_EQ(rig.raised, std::vector<Raised>(std::size_t(ticks), Raised{c.walks, true})) << c.name;
    }
}

// The stick is let go after walking right: every tick raises Stoped with the current hands.
TEST(PlayerMoverTest, ReleasedStickStandsRaisingStopedEachTick) {
    for (const bool carrying : {false, true}) {
        const std::string name = carrying ? "carrying" : "empty-handed";
        PlayerRig rig;
        if (carrying) rig.PickUp();
        rig.Hold({kStickRadius, 0});
        rig.Step(5);
        ASSERT_TRUE(rig.walkAudio->ActiveSelf()) << name;
        rig.Lift();
        rig.raised.clear();
        const Vector3 stoppedAt = rig.Position();

        const int ticks = rig.Step(12);
        EXPECT_EQ(rig.raised, std::vector<Raised>(std::size_t(ticks), Raised{false, !carrying})) << name;
        EXPECT_EQ(rig.Position(), stoppedAt) << name;
        ExpectNear(rig.Facing(), {1, 0, 0}, 1e-5f, name + " keeps the last facing");
        EXPECT_FALSE(rig.walkAudio->ActiveSelf()) << name;
    }
}

// A speed upgrade is read on the next tick.
TEST(PlayerMoverTest, SpeedChangeAppliesOnTheNextTick) {
    PlayerRig rig({.moveSpeed = 2});
    rig.Hold({0, kStickRadius});
    int ticks = rig.Step(5);
    const float before = rig.Position().z;
    EXPECT_NEAR(before, float(ticks) * kStep * 2, 1e-4f);
    rig.options->_moveSpeed = 6;
    ticks = rig.Step(5);
    EXPECT_NEAR(rig.Position().z - before, float(ticks) * kStep * 6, 1e-4f);
}

TEST(PlayerMoverTest, MissingCarrierIsReportedOnceAndEventsAreSkipped) {
    engine::LogCapture log;
    PlayerRig rig({.withPlayer = false});
    rig.Hold({kStickRadius, 0});
    const int ticks = rig.Step(5);
    rig.Lift();
    rig.Step(5);
    EXPECT_TRUE(rig.raised.empty());
    EXPECT_NEAR(rig.Position().x, float(ticks) * kStep * 5, 1e-4f) << "still walks";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_player"));
}

// Furniture is solid: the body is pushed back out after every physics step, so holding the
// stick towards a shelf leaves the player at its face, and walking along it still works.
TEST(PlayerMoverTest, SolidBoxStopsTheWalkingPlayer) {
    PlayerRig rig;
    auto& body = rig.root->AddComponent<engine::CharacterBody>();
    body.radius = 0.5f;
    engine::GameObject& shelf = rig.scene.CreateObject("Shelf");
    shelf.GetTransform().SetPosition({0, 1, 3.5f});
    shelf.AddComponent<engine::BoxCollider>().size = {4, 2, 1};  // faces at z 3 and 4

    rig.Hold({0, kStickRadius});
    rig.Step(100);  // 10 units of walking at full speed
    EXPECT_NEAR(rig.Position().z, 2.5f, 1e-3f) << "stops at the face, never inside";
    EXPECT_NEAR(rig.Position().x, 0, 1e-4f);
    EXPECT_TRUE(rig.walkAudio->ActiveSelf()) << "still pushing the stick";

    // Sliding along the face, then past its end and on.
    rig.Hold({kStickRadius, kStickRadius});
    rig.Step(100);
    EXPECT_GT(rig.Position().z, 4.5f) << "cleared the end of the shelf and went on";
    EXPECT_GT(rig.Position().x, 2.5f);
}

}  // namespace
