// The figure's limbs: the float turn it builds joints with, and poses written one after another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Visual.h"
#include "game/player/CharacterPose.h"
#include "game/player/JointTurn.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Pose = Game::CharacterPose::Pose;

// Each row turns one joint through its angles in order; every turn must agree with the
// double-precision Euler, whatever the turns before it left behind.
TEST(JointTurnTest, AgreesWithEulerWhateverCameBefore) {
    struct Row {
        std::string name;
        std::vector<Vector3> angles;
    };
    const std::vector<Row> rows = {
        {"rest", {{0, 0, 0}, {0, 0, 0}}},
        {"one axis at a time", {{30, 0, 0}, {0, 40, 0}, {0, 0, -25}, {0, 0, 0}}},
        {"all three", {{12, -35, 7}, {-62, 170, 2}}},
        {"one axis moves, the others keep", {{-62, 0, 2}, {-58, 0, 2}, {-58, 0, -6}, {-58, 5, -6}}},
        {"the same angles again", {{14, 3, -1.8f}, {14, 3, -1.8f}, {14, 3, -1.8f}}},
        {"back to rest after a swing", {{32, 0, 0}, {-32, 0, 0}, {0, 0, 0}}},
        {"whole and more than whole turns", {{360, 0, 0}, {0, 450, 0}, {-720, 0, 90}}},
        {"negative zero", {{5, 0, 0}, {-0.0f, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Game::JointTurn turn;
        for (const Vector3& a : row.angles) {
            const Quaternion got = turn.Turn(a.x, a.y, a.z);
            EXPECT_LT(Quaternion::Angle(got, Quaternion::Euler(a)), 0.01f) << a.x << "," << a.y << "," << a.z;
            EXPECT_NEAR(Quaternion::Dot(got, got), 1.0f, 1e-5f);
        }
    }
}

std::shared_ptr<const engine::VisualModel> Figure() {
    auto model = std::make_shared<engine::VisualModel>();
    const int body = model->AddJoint("Body", {0, 0.9f, 0});
    model->AddJoint("Head", {0, 0.6f, 0}, body);
    model->AddJoint("ArmL", {-0.25f, 0.5f, 0}, body);
    model->AddJoint("ArmR", {0.25f, 0.5f, 0}, body);
    model->AddJoint("LegL", {-0.1f, 0.9f, 0});
    model->AddJoint("LegR", {0.1f, 0.9f, 0});
    return model;
}

struct Posed {
    engine::Scene scene;
    engine::Visual* visual = nullptr;
    Game::CharacterPose* pose = nullptr;
    Posed() {
        engine::GameObject& o = scene.CreateObject("figure");
        visual = &o.AddComponent<engine::Visual>(Figure());
        pose = &o.AddComponent<Game::CharacterPose>();
        pose->_visual = visual;
    }
};

// A figure keeps its joints' turns from frame to frame; what it shows must still be what a
// figure posed afresh shows, after any pose, and after its visual's pose was cleared.
TEST(CharacterPoseTest, APoseAfterAnyOtherLooksAsIfWrittenAfresh) {
    const std::vector<Pose> poses = {Pose::Idle, Pose::Walk, Pose::Carry, Pose::CarryWalk, Pose::Clean};
    const std::vector<float> phases = {0, 1.2f, 3.9f};
    for (Pose before : poses)
        for (Pose after : poses)
            for (bool cleared : {false, true})
                for (float phase : phases) {
                    SCOPED_TRACE("from " + std::to_string(int(before)) + " to " + std::to_string(int(after)) +
                                 (cleared ? " cleared" : "") + " at " + std::to_string(phase));
                    Posed kept;
                    kept.pose->Apply(before, 0.7f);
                    kept.pose->Apply(before, phase);
                    if (cleared) kept.visual->pose.clear();
                    kept.pose->Apply(after, phase);
                    Posed fresh;
                    fresh.pose->Apply(after, phase);
                    ASSERT_EQ(kept.visual->pose.size(), fresh.visual->pose.size());
                    for (std::size_t j = 0; j < fresh.visual->pose.size(); ++j)
                        EXPECT_EQ(kept.visual->pose[j], fresh.visual->pose[j]) << fresh.visual->model->joints[j].name;
                    EXPECT_EQ(kept.pose->AppliedPose(), after);
                }
}

}  // namespace
