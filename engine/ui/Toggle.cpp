/*
 * Flips and stores an on/off value, raising the event after the store so that listeners read the
 * new state.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Raise(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(const PointerEvent& /*e*/) { Click(); }

}  // namespace engine
