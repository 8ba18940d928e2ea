#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"
#include "game/carriers/Player.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraFraming.h"

using engine::Vector3;

// A portrait screen backs the camera away along its line of sight until it sees as wide as a
// square one; wider screens keep the authored offset; the cap holds on very tall screens.
TEST(CameraFraming, BacksAwayOnNarrowScreensKeepingTheAngle) {
    struct Case {
        int width, height;
        float expectedScale;
    };
    const Vector3 offset{0, 14, -9}, look{0, 0, 1};
    for (const Case& c : {Case{1280, 720, 1}, Case{1000, 1000, 1}, Case{720, 1280, 1280.0f / 720.0f}, Case{300, 3000, 2.5f}}) {
        engine::Scene scene;
        scene.Service<engine::Screen>().SetSize(c.width, c.height);
        engine::GameObject& p = scene.CreateObject("Player");
        p.AddComponent<Game::Player>();
        engine::GameObject& camera = scene.CreateObject("Camera");
        auto& follow = camera.AddComponent<Game::CameraFollow>();
        follow._target = p.GetComponent<Game::Player>();
        follow._offsetPosition = offset;
        follow._offsetRotation = look;
        auto& framing = camera.AddComponent<Game::CameraFraming>();
        framing._follow = &follow;
        framing._baseOffset = offset;
        framing._framedAspect = 1;
        framing._maxScale = 2.5f;
        scene.Step(0.01f);
        const Vector3 seen = camera.GetTransform().Position() - look;
        EXPECT_NEAR(seen.Magnitude(), (offset - look).Magnitude() * c.expectedScale, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(Vector3::Angle(seen, offset - look), 0, 0.01f) << c.width << "x" << c.height;
    }
}
