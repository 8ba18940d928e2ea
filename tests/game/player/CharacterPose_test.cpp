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

// Every turn must agree with the double-precision Euler, and a mirrored half turn with the
// angle negated.
TEST(JointTurnTest, AgreesWithEuler) {
    const std::vector<Vector3> angles = {
        {0, 0, 0},    {30, 0, 0},     {0, 40, 0},    {0, 0, -25},  {12, -35, 7},     {-62, 170, 2},
        {-58, 5, -6}, {14, 3, -1.8f}, {360, 0, 0},   {0, 450, 0},  {-720, 0, 90},    {-0.0f, 0, 0},
    };
    for (const Vector3& a : angles) {
        SCOPED_TRACE(std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z));
        const Game::HalfTurn x = Game::HalfTurn::Of(a.x), y = Game::HalfTurn::Of(a.y), z = Game::HalfTurn::Of(a.z);
        const Quaternion got = Game::JointTurn(x, y, z);
        EXPECT_LT(Quaternion::Angle(got, Quaternion::Euler(a)), 0.01f);
        EXPECT_NEAR(Quaternion::Dot(got, got), 1.0f, 1e-5f);
        const Quaternion mirrored = Game::JointTurn(x.Mirrored(), y.Mirrored(), z.Mirrored());
        EXPECT_LT(Quaternion::Angle(mirrored, Quaternion::Euler(-a)), 0.01f);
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

// What a figure shows must be what a figure posed afresh shows, after any pose, and after its
// visual's pose was cleared.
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

// The two sides of a figure: the right limbs are the left ones mirrored (the swing and the
// spread turned the other way), except the arms under a load, which hold the same swing.
TEST(CharacterPoseTest, TheRightLimbsMirrorTheLeftOnes) {
    struct Row {
        Pose pose;
        bool armsSwingTogether;
    };
    const std::vector<Row> rows = {
        {Pose::Idle, false}, {Pose::Walk, false}, {Pose::Carry, true}, {Pose::CarryWalk, true}, {Pose::Clean, false},
    };
    // Negating the x and z angles of a turn about x and z negates the quaternion's x and z.
    const auto mirrored = [](Quaternion q) { return Quaternion{-q.x, q.y, -q.z, q.w}; };
    // The same about x, the other way about z.
    const auto spreadOnly = [](Quaternion q) { return Quaternion{q.x, -q.y, -q.z, q.w}; };
    for (const Row& row : rows)
        for (float phase : {0.4f, 1.9f, 4.4f}) {
            SCOPED_TRACE("pose " + std::to_string(int(row.pose)) + " at " + std::to_string(phase));
            Posed figure;
            figure.pose->Apply(row.pose, phase);
            const auto joint = [&](const char* name) { return figure.visual->JointRotation(figure.visual->model->Joint(name)); };
            EXPECT_LT(Quaternion::Angle(joint("LegR"), mirrored(joint("LegL"))), 0.01f);
            const Quaternion armR = joint("ArmR"), armL = joint("ArmL");
            if (row.armsSwingTogether)
                EXPECT_LT(Quaternion::Angle(armR, spreadOnly(armL)), 0.01f);
            else if (row.pose != Pose::Clean)
                EXPECT_LT(Quaternion::Angle(armR, mirrored(armL)), 0.01f);
            else  // scrubbing: the arms swing against each other about a common reach
                EXPECT_GT(Quaternion::Angle(armR, armL), 1.0f);
        }
}

}  // namespace
