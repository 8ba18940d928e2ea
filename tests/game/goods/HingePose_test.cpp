// A box's flaps swung from its animator's state, frame after frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Visual.h"
#include "game/goods/HingePose.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Plays an animator's states on a box and checks that the flap joints follow. The hinge component
// maps the current state to an angle and writes it to named joints of the visual's pose. One box
// lives through the whole list of beats, so each beat starts from the pose the previous one left
// and their order matters.
constexpr float kFrame = 1.0f / 16.0f;

std::shared_ptr<const engine::VisualModel> Flaps(const std::vector<std::string>& joints) {
    auto model = std::make_shared<engine::VisualModel>();
    // The list order sets the joint order, which lets a test swap the model for one whose flaps
    // sit at other indices.
    for (const std::string& name : joints) model->AddJoint(name, {0, 0.5f, 0});
    return model;
}

struct Box {
    engine::Scene scene;
    engine::Animator* animator = nullptr;
    engine::Visual* visual = nullptr;
    Game::HingePose* hinge = nullptr;
    Box() {
        engine::GameObject& o = scene.CreateObject("box");
        animator = &o.AddComponent<engine::Animator>(
            engine::AnimatorControllerBuilder().AddState("Open", 1).AddState("Closing", 1, false).AddState("Closed", 1).Build());
        visual = &o.AddComponent<engine::Visual>(Flaps({"FlapL", "FlapR"}));
        hinge = &o.AddComponent<Game::HingePose>();
        hinge->_animator = animator;
        hinge->_visual = visual;
        // Opposite signs make the two flaps swing in mirrored directions: at -115 the left one
        // turns by -115 and the right one by 115.
        hinge->_hinges = {{"FlapL", {0, 0, 1}, 1}, {"FlapR", {0, 0, 1}, -1}};
        hinge->_states = {{"Open", -115, false}, {"Closing", 0, true}, {"Closed", 0, false}};
    }
    // Each flap turned by the hinge's angle about its axis, whatever the joints' order.
    void ExpectFlapsAtTheAngle() const {
        for (const Game::HingePose::Hinge& h : hinge->_hinges) {
            // The joint is looked up by name in the model now in use, so the check still holds
            // after a beat replaces the model.
            const Quaternion want = Quaternion::AngleAxis(hinge->Angle() * h.sign, h.axis);
            EXPECT_LT(Quaternion::Angle(visual->JointRotation(visual->model->Joint(h.joint)), want), 0.01f) << h.joint;
        }
    }
};

TEST(HingePoseTest, FlapsFollowTheStateFrameAfterFrame) {
    struct Beat {
        std::string name;
        std::function<void(Box&)> before;
        // Equal bounds pin the angle exactly. Wider ones leave room for a swing whose progress per
        // frame is not fixed here.
        float minAngle, maxAngle;
    };
    const std::vector<Beat> beats = {
        {"open from the start", [](Box&) {}, -115, -115},
        {"still open", [](Box&) {}, -115, -115},
        {"the pose cleared", [](Box& b) { b.visual->pose.clear(); }, -115, -115},
        {"closing begins", [](Box& b) { b.animator->Play("Closing"); }, -115, -60},
        {"closing on", [](Box&) {}, -115, -1},
        {"another model, joints the other way round",
         [](Box& b) { b.visual->model = Flaps({"Lid", "FlapR", "FlapL"}); }, -115, -1},
        {"closed", [](Box& b) { b.animator->Play("Closed"); }, -115, 0},
    };
    Box box;
    for (const Beat& beat : beats) {
        SCOPED_TRACE(beat.name);
        // The change is made before the step, so the hinge must pick it up within that same frame.
        beat.before(box);
        box.scene.Step(kFrame);
        EXPECT_GE(box.hinge->Angle(), beat.minAngle);
        EXPECT_LE(box.hinge->Angle(), beat.maxAngle);
        box.ExpectFlapsAtTheAngle();
    }
    // 32 frames of 1/16 s make two seconds, enough for the swing to finish and reach exactly 0.
    for (int i = 0; i < 32; ++i) box.scene.Step(kFrame);
    EXPECT_EQ(box.hinge->Angle(), 0);
    box.ExpectFlapsAtTheAngle();
}

}  // namespace
