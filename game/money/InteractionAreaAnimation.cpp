/*
 * Scales the marker object by tweens in answer to the area's Entered and Exited events. Awake
 * finds the area on the same object and must run before OnEnable, which subscribes through that
 * reference.
 */
#include "game/money/InteractionAreaAnimation.h"

#include "engine/anim/Tweens.h"

namespace Game {

void InteractionAreaAnimation::Awake() {
    _area = GetComponent<IInteractionArea>();
    // Taken before a tween of this component can change the scale, so the shrink has the authored
    // size to return to.
    if (engine::GameObject* marker = _scaliningObject.Get()) _starttedScale = marker->GetTransform().LocalScale();
}

void InteractionAreaAnimation::OnEnable() {
    if (IInteractionArea* area = _area.Get()) {
        area->Entered.Subscribe(this, &InteractionAreaAnimation::OnEntered);
        area->Exited.Subscribe(this, &InteractionAreaAnimation::OnExited);
    }
}

// Mirrors OnEnable, so switching the component off and on again doesn't leave two subscriptions.
void InteractionAreaAnimation::OnDisable() {
    if (IInteractionArea* area = _area.Get()) {
        area->Entered.Unsubscribe(this, &InteractionAreaAnimation::OnEntered);
        area->Exited.Unsubscribe(this, &InteractionAreaAnimation::OnExited);
    }
}

// Running tweens are left alone: leaving during the growth starts the shrink alongside it.
void InteractionAreaAnimation::OnEntered() {
    if (engine::GameObject* marker = _scaliningObject.Get())
        engine::Tweens::Scale(marker->GetTransform(), _targetScale, Duration());
}

void InteractionAreaAnimation::OnExited() {
    if (engine::GameObject* marker = _scaliningObject.Get())
        engine::Tweens::Scale(marker->GetTransform(), _starttedScale, Duration());
}

}  // namespace Game
