#pragma once
// Base of widgets the player operates (buttons, toggles): the interactable flag. A
// non-interactable widget still takes presses (so nothing below it reacts) but ignores them.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public Component, public IPointerHandler {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Interactable, enabled and on an active object: the state in which it reacts.
    bool IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }

protected:
    Selectable() = default;

private:
    bool interactable_ = true;
};

}  // namespace engine
