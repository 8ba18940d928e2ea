/*
 * Pointer clicks and direct calls both pass through Click's IsInteractable check.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

void Button::OnPointerClick(const PointerEvent& /*e*/) { Click(); }

}  // namespace engine
