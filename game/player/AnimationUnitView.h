#pragma once
// Characters the game moves on its own (the cleaner robot, staff) play named animation states
// through this base, without restarting a state that is already playing. UnitView gives the
// unit's place on the ground plane.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace Game {

// The names are also the animation state names.
enum class AnimationType : int { Idle = 0, Move = 1, IdleBox = 2, MoveBox = 3, Clean = 4 };

const char* AnimationStateName(AnimationType type);

class UnitView : public engine::Component {
public:
    // (world x, world z); writing puts the unit at height 0.
    engine::Vector2 Position() const;
    void SetPosition(engine::Vector2 position);
    // Degrees about the vertical axis, local; writing drops any tilt.
    float Rotation() const;
    void SetRotation(float degrees);

protected:
    UnitView() = default;
};

class AnimationUnitView : public UnitView {
public:
    void PlayAnimation(AnimationType animationType);
    virtual void Idle() { PlayAnimation(AnimationType::Idle); }
    void Move() { PlayAnimation(AnimationType::Move); }
    void IdleBox() { PlayAnimation(AnimationType::IdleBox); }
    void MoveBox() { PlayAnimation(AnimationType::MoveBox); }
    void Clean() { PlayAnimation(AnimationType::Clean); }

    AnimationType CurrentAnimation() const { return _animationType; }

    // Scene-authored.
    engine::Ref<engine::Animator> _animator;
    engine::Vector2 StartPosition{};
    float StartRotation = 0;

protected:
    AnimationUnitView() = default;

private:
    // The controller's default state is the idle pose, so the first Idle() plays nothing.
    AnimationType _animationType = AnimationType::Idle;
};

}  // namespace Game
