/*
 * Checks that the camera stands at the player's position plus an offset in the very frame the
 * player moves, and that its viewing direction stays fixed. A small component moves the player
 * during its update, so the camera has to read the position after that.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Component.h"
#include "game/carriers/Player.h"
#include "game/player/CameraFollow.h"

using engine::Vector3;

namespace {

// Moves the player in its frame tick, before the camera's late tick.
struct Nudge : engine::Component {
    Vector3 step{};
    void Update() override { GetTransform().Translate(step); }
};

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z << ")";
}

}  // namespace

TEST(CameraFollow, LockedToThePlayerInTheSameFrame) {
    struct Case {
        Vector3 offsetRotation;
        Vector3 expectedForward;
    };
    const Vector3 offset{0, 10, -10};
    // The camera looks from its offset towards the point offsetRotation, both relative to the
    // player: (0, 0, 10) - (0, 10, -10) = (0, -10, 20).
    for (const Case& c : {Case{{0, 0, 0}, Vector3{0, -10, 10}.Normalized()}, Case{{0, 0, 10}, Vector3{0, -10, 20}.Normalized()}}) {
        engine::Scene scene;
        engine::GameObject& p = scene.CreateObject("Player");
        p.AddComponent<Game::Player>();
        auto& nudge = p.AddComponent<Nudge>();
        auto& follow = scene.CreateObject("Camera").AddComponent<Game::CameraFollow>();
        follow._target = p.GetComponent<Game::Player>();
        follow._offsetPosition = offset;
        follow._offsetRotation = c.offsetRotation;
        scene.Step(0.01f);
        const Vector3 forward = follow.GetTransform().Forward();
        EXPECT_TRUE(Near(forward, c.expectedForward));
        // The player moves 1 along x once. A camera one frame late would still stand at (0, 10,
        // -10) instead of (1, 10, -10).
        nudge.step = {1, 0, 0};
        scene.Step(0.01f);
        EXPECT_TRUE(Near(follow.GetTransform().Position(), Vector3{1, 0, 0} + offset));
        EXPECT_TRUE(Near(follow.GetTransform().Forward(), forward));  // the viewing angle does not change
    }
}
