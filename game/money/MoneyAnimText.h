#pragma once
// The label of a floating money text: always the current pickup value, so an income upgrade
// shows at once.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Game {

// "$" + value + " ".
std::string FloatingMoneyText(std::int32_t value);

class MoneyAnimText : public engine::Component {
public:
    void Update() override;
    engine::Ref<engine::Text> _text;  // scene-authored
};

class MoneyAnimTextPrice : public engine::Component {
public:
    void Update() override;
    engine::Ref<engine::Text> _text;  // scene-authored
};

}  // namespace Game
