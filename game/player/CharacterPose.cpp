#include "game/player/CharacterPose.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game {

void CharacterPose::FindJoints() {
    const engine::Visual* visual = _visual.Get();
    const engine::VisualModel* model = visual ? visual->model.get() : nullptr;
    if (model == jointsOf_) return;
    jointsOf_ = model;
    if (!model) return;
    body_.index = model->Joint("Body"), head_.index = model->Joint("Head");
    armL_.index = model->Joint("ArmL"), armR_.index = model->Joint("ArmR");
    legL_.index = model->Joint("LegL"), legR_.index = model->Joint("LegR");
}

void CharacterPose::Turn(engine::Visual& visual, Joint& joint, float xDegrees, float yDegrees, float zDegrees) {
    // Written every time, kept turn or not: the visual's pose may have been reset since.
    if (joint.index >= 0) visual.SetJointRotation(joint.index, joint.turn.Turn(xDegrees, yDegrees, zDegrees));
}

CharacterPose::Pose CharacterPose::CurrentPose() const {
    const engine::Animator* animator = _animator.Get();
    if (!animator) return Pose::Idle;
    // Hashed once: every figure asks every frame.
    static const int move = engine::Animator::StringToHash("Move"), moveBox = engine::Animator::StringToHash("MoveBox"),
                     idleBox = engine::Animator::StringToHash("IdleBox"), clean = engine::Animator::StringToHash("Clean");
    const int state = animator->GetCurrentStateInfo(0).nameHash;
    if (state == move) return Pose::Walk;
    if (state == moveBox) return Pose::CarryWalk;
    if (state == idleBox) return Pose::Carry;
    if (state == clean) return Pose::Clean;
    return Pose::Idle;
}

void CharacterPose::Update() {
    const Pose pose = CurrentPose();
    const bool walking = pose == Pose::Walk || pose == Pose::CarryWalk;
    // Strides at the walk's pace; standing breathes four times slower.
    const float period = walking ? _walkCycle : _walkCycle * 4;
    phase_ = std::fmod(phase_ + GetTime().DeltaTime() * 2 * engine::Mathf::PI / std::max(period, 0.05f), 2 * engine::Mathf::PI);
    Apply(pose, phase_);
}

void CharacterPose::Apply(Pose pose, float phase) {
    FindJoints();
    engine::Visual* visual = _visual.Get();
    if (!visual || !jointsOf_) return;
    applied_ = pose;
    const float s = std::sin(phase), c = std::cos(phase);
    const bool walking = pose == Pose::Walk || pose == Pose::CarryWalk;
    const bool carrying = pose == Pose::Carry || pose == Pose::CarryWalk;
    const float legs = walking ? _swing * s : 0;
    Turn(*visual, legL_, legs, 0, 0);
    Turn(*visual, legR_, -legs, 0, 0);
    // Positive x swings a hanging limb backwards: the arms go against the legs.
    float armL = -legs * 0.8f, armR = legs * 0.8f, spreadL = -6, spreadR = 6;
    float bodyPitch = walking ? 4 : 0, bodyRoll = walking ? 0 : 1.8f * s, headYaw = walking ? 0 : 6 * c;
    if (carrying) {
        armL = armR = -62 + (walking ? 4 * s : 0);
        spreadL = -2, spreadR = 2;
        bodyPitch = -3;  // leaning back a little under the load
    }
    if (pose == Pose::Clean) {
        armL = -45 + 25 * s, armR = -45 - 25 * s;
        bodyPitch = 14;
        headYaw = 0;
    }
    Turn(*visual, armL_, armL, 0, spreadL);
    Turn(*visual, armR_, armR, 0, spreadR);
    Turn(*visual, body_, bodyPitch, walking ? 5 * s : 0, bodyRoll);
    Turn(*visual, head_, 0, headYaw, 0);
    // Two bobs a stride; standing, a breath.
    visual->poseOffset = {0, walking ? 0.04f * std::fabs(s) : 0.01f * (1 + c), 0};
}

}  // namespace Game
