/*
 * Both labels rebuild their text from the shared values every Update, so a value of 15 reads "$15
 * " with a trailing space.
 */
#include "game/money/MoneyAnimText.h"

#include "game/tuning/VariableClass.h"

namespace Game {

std::string FloatingMoneyText(std::int32_t value) { return "$" + std::to_string(value) + " "; }

void MoneyAnimText::Update() {
    if (engine::Text* text = _text.Get()) text->SetText(FloatingMoneyText(VariableClass::MoneyValue));
}

void MoneyAnimTextPrice::Update() {
    if (engine::Text* text = _text.Get()) text->SetText(FloatingMoneyText(VariableClass::MoneyValuePrice));
}

}  // namespace Game
