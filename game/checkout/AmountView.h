#pragma once
// Shows an amount as a plain decimal number on a text label.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Game {

class AmountView : public engine::Component {
public:
    // Without its label it disables itself and throws InvalidOperationError.
    void OnEnable() override;
    void SetAmount(int amount);

    // Scene-authored.
    engine::Ref<engine::Text> _text;
};

}  // namespace Game
