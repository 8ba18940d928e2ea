#include "game/player/CharacterPose.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game {

static_assert(sizeof(CharacterPose) <= 128, "a pose stays within two cache lines");

void CharacterPose::FindJoints() {
    const engine::Visual* visual = _visual.Get();
    const engine::VisualModel* model = visual ? visual->model.get() : nullptr;
    if (model == jointsOf_) return;
    jointsOf_ = model;
    if (!model) return;
    static constexpr const char* kNames[kLimbs] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    for (int limb = 0; limb < kLimbs; ++limb) {
        const int joint = model->Joint(kNames[limb]);
        joints_[limb] = joint >= 0 && joint <= INT8_MAX ? std::int8_t(joint) : std::int8_t(-1);
    }
}

void CharacterPose::Turn(engine::Visual& visual, Limb limb, const engine::Quaternion& rotation) const {
    // Written every time: the visual's pose may have been reset since.
    if (joints_[limb] >= 0) visual.SetJointRotation(joints_[limb], rotation);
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

void CharacterPose::PrefetchTick() const {
    // The state an animator reads and a visual's model and pose both lie past its second line.
    _animator.Prefetch(3);
    _visual.Prefetch(3);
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
    const HalfTurn legTurn = HalfTurn::Of(legs);
    Turn(*visual, kLegL, JointTurn(legTurn, {}, {}));
    Turn(*visual, kLegR, JointTurn(legTurn.Mirrored(), {}, {}));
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
    // The arms mostly mirror each other or swing together: one sine then serves both. The
    // spreads and the body's pitch take a few fixed angles, turned once.
    struct Fixed {
        float degrees;
        HalfTurn turn;
    };
    static const Fixed kFixed[] = {{-6, HalfTurn::Of(-6)}, {-2, HalfTurn::Of(-2)}, {4, HalfTurn::Of(4)},
                                   {-3, HalfTurn::Of(-3)}, {14, HalfTurn::Of(14)}};
    const auto turnOf = [](float angle) {
        for (const Fixed& f : kFixed) {
            if (angle == f.degrees) return f.turn;
            if (angle == -f.degrees) return f.turn.Mirrored();
        }
        return HalfTurn::Of(angle);
    };
    const auto other = [&](float angle, float first, HalfTurn firstTurn) {
        return angle == first ? firstTurn : angle == -first ? firstTurn.Mirrored() : turnOf(angle);
    };
    const HalfTurn armTurnL = turnOf(armL), spreadTurnL = turnOf(spreadL);
    Turn(*visual, kArmL, JointTurn(armTurnL, {}, spreadTurnL));
    Turn(*visual, kArmR, JointTurn(other(armR, armL, armTurnL), {}, other(spreadR, spreadL, spreadTurnL)));
    Turn(*visual, kBody, JointTurn(turnOf(bodyPitch), HalfTurn::Of(walking ? 5 * s : 0), HalfTurn::Of(bodyRoll)));
    Turn(*visual, kHead, JointTurn({}, HalfTurn::Of(headYaw), {}));
    // Two bobs a stride; standing, a breath.
    visual->poseOffset = {0, walking ? 0.04f * std::fabs(s) : 0.01f * (1 + c), 0};
}

}  // namespace Game
