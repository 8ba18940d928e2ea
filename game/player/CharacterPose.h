#pragma once
// Moves a person model's limbs from its animator: the state the walker's parameters led to
// ("Move", "MoveBox", "IdleBox", "Clean", else idle) picks the pose, and a phase running with
// the clock swings it. Walking swings legs and arms, carrying holds both arms forward under the
// stack, standing sways a little. Drawing only: nothing in the game reads the pose.
//
//   auto& pose = root.AddComponent<Game::CharacterPose>();
//   pose._animator = &animator;
//   pose._visual = &modelVisual;   // a model with "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Visual.h"
#include "game/player/JointTurn.h"

namespace Game {

class CharacterPose : public engine::Component {
public:
    enum class Pose : std::uint8_t { Idle, Walk, Carry, CarryWalk, Clean };

    void Update() override;
    void PrefetchTick() const override;
    // The pose of the animator's current state.
    Pose CurrentPose() const;
    // Writes the pose at `phase` (radians) into the visual; Update calls it.
    void Apply(Pose pose, float phase);
    // The pose last written (the state may have moved on since, within the frame).
    Pose AppliedPose() const { return applied_; }

    // Scene-authored.
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Visual> _visual;
    float _walkCycle = 0.6f;   // seconds a stride pair
    float _swing = 32;         // degrees the legs swing while walking

private:
    enum Limb { kBody, kHead, kArmL, kArmR, kLegL, kLegR, kLimbs };
    void FindJoints();
    void Turn(engine::Visual& visual, Limb limb, const engine::Quaternion& rotation) const;

    // A crowd's figures all pose every frame: what a pose keeps stays within two cache lines.
    const engine::VisualModel* jointsOf_ = nullptr;
    std::int8_t joints_[kLimbs] = {-1, -1, -1, -1, -1, -1};  // the model's joint per limb, or -1
    float phase_ = 0;
    Pose applied_ = Pose::Idle;
};

}  // namespace Game
