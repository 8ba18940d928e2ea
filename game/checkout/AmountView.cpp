/*
 * Writes an integer to a label that is checked on enable; SetAmount skips a label that has gone.
 */
#include "game/checkout/AmountView.h"

#include <string>

#include "engine/core/Errors.h"

namespace Game {

void AmountView::OnEnable() {
    if (_text) return;
    SetEnabled(false);
    throw engine::InvalidOperationError("AmountView has no text");
}

void AmountView::SetAmount(int amount) {
    if (engine::Text* text = _text.Get()) text->SetText(std::to_string(amount));
}

}  // namespace Game
