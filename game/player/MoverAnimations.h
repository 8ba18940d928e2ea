#pragma once
// Turns a walker's Moved/Stoped events into the character's animation parameters. Works for
// any Mover (the player, shoppers); connected only while enabled.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "game/player/Mover.h"

namespace Game {

class MoverAnimations : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMoved(bool isEmptyHand);
    void OnStoped(bool isEmptyHand);
    // "IsEmpty" first, then only one of "IsMove" (empty hands) or "IsCarryMove" (carrying);
    // the other keeps its last value.
    void SetAnimationStates(bool isEmptyHand, bool IsMove);

    // Scene-authored.
    engine::Ref<engine::Animator> _animator;
    // The walker on the same object (found at creation when left unset).
    engine::Ref<Mover> _mover;

private:
    // The walker we subscribed to, so disabling detaches from that one even if _mover changed.
    engine::Ref<Mover> subscribed_;
};

}  // namespace Game
