/*
 * Feeds a walker's walk and stand events into animator bools. Enabling subscribes to the walker
 * and remembers it, and disabling detaches from the remembered one. Both handlers end in one
 * setter, which gets the empty-hands flag with the event and so does not ask the carry stack
 * itself.
 */
#include "game/player/MoverAnimations.h"

#include <string>

#include "game/player/AnimatorMoverController.h"

namespace Game {

using States = AnimatorMoverController::States;

namespace {
// Hashed once, here, not at each of a crowd's calls every tick.
constexpr int kIsEmpty = engine::Animator::StringToHash(States::IsEmpty);
constexpr int kIsMove = engine::Animator::StringToHash(States::IsMove);
constexpr int kIsCarryMove = engine::Animator::StringToHash(States::IsCarryMove);
}  // namespace

void MoverAnimations::Awake() {
    if (!_mover) _mover = GetComponent<Mover>();
}

void MoverAnimations::OnEnable() {
    Mover* mover = _mover.Get();
    if (!mover) {
        ReportMissing("_mover");
        return;
    }
    mover->Moved.Subscribe(this, &MoverAnimations::OnMoved);
    mover->Stoped.Subscribe(this, &MoverAnimations::OnStoped);
    subscribed_ = mover;
}

void MoverAnimations::OnDisable() {
    if (Mover* mover = subscribed_.Get()) {
        mover->Moved.Unsubscribe(this, &MoverAnimations::OnMoved);
        mover->Stoped.Unsubscribe(this, &MoverAnimations::OnStoped);
    }
    // Emptied so that a disable with no successful enable before it detaches nothing.
    subscribed_ = {};
}

void MoverAnimations::OnMoved(bool isEmptyHand) { SetAnimationStates(isEmptyHand, true); }

void MoverAnimations::OnStoped(bool isEmptyHand) { SetAnimationStates(isEmptyHand, false); }

void MoverAnimations::SetAnimationStates(bool isEmptyHand, bool IsMove) {
    engine::Animator* animator = _animator.Get();
    if (!animator) {
        ReportMissing("_animator");
        return;
    }
    animator->SetBool(kIsEmpty, isEmptyHand);
    // Picking goods up in mid-walk leaves IsMove true while IsCarryMove takes over, so IsMove
    // alone does not tell whether the walker moves.
    if (isEmptyHand)
        animator->SetBool(kIsMove, IsMove);
    else
        animator->SetBool(kIsCarryMove, IsMove);
}

}  // namespace Game
