/*
 * Maps a unit's ground position and heading onto its transform, and turns animation types into
 * state names that are hashed and played on the animator. The last requested type is remembered,
 * so repeating a request does nothing.
 */
#include "game/player/AnimationUnitView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Game {

const char* AnimationStateName(AnimationType type) {
    switch (type) {
        case AnimationType::Idle: return "Idle";
        case AnimationType::Move: return "Move";
        case AnimationType::IdleBox: return "IdleBox";
        case AnimationType::MoveBox: return "MoveBox";
        case AnimationType::Clean: return "Clean";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "Idle";
}

engine::Vector2 UnitView::Position() const {
    const engine::Vector3 p = GetTransform().Position();
    return {p.x, p.z};
}

// The 2D y becomes world z: {3, 5} puts the unit at (3, 0, 5).
void UnitView::SetPosition(engine::Vector2 position) { GetTransform().SetPosition({position.x, 0, position.y}); }

float UnitView::Rotation() const { return GetTransform().LocalEulerAngles().y; }

void UnitView::SetRotation(float degrees) { GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, degrees, 0)); }

void AnimationUnitView::PlayAnimation(AnimationType animationType) {
    if (animationType == _animationType) return;
    // Recorded before the animator is looked up, so a missing one is reported once per change of
    // animation, not on every call.
    _animationType = animationType;
    engine::Animator* animator = _animator.Get();
    if (!animator) {
        ReportMissing("_animator");
        return;
    }
    const int hash = engine::Animator::StringToHash(AnimationStateName(animationType));
    animator->Play(hash, -1);
    // A second layer (the upper body) plays the same state when it has one.
    if (animator->HasState(1, hash)) animator->Play(hash, 1);
    animator->Update(0);
}

}  // namespace Game
