/*
 * Checks the balance on each update against the scene's amounts, paired by position with a fixed
 * table of hints, and writes the hint of a match.
 */
#include "game/guidance/TextUpdater.h"

namespace Game {

void TextUpdater::Update() {
    const MoneyManager* money = moneyManager.Get();
    engine::Text* text = textToUpdate.Get();
    if (!money || !text || priceValues.empty()) {
        ReportMissing(!money ? "moneyManager" : !text ? "textToUpdate" : "priceValues", "MoneyManager veya textToUpdate atanmamış.");
        return;
    }
    struct Hint {
        bool TextUpdater::*shown;
        const char* text;
    };
    static constexpr Hint kHints[] = {{&TextUpdater::isActiveText, "Create a Shelf!"},
                                      {&TextUpdater::isActiveText1, "Create a Spawner!"},
                                      {&TextUpdater::isActiveText2, "Create a Shelf!"},
                                      {&TextUpdater::isActiveText3, "Create a Spawner!"}};
    // Stops at the shorter of the two lists, so amounts beyond the fourth are ignored.
    for (std::size_t i = 0; i < std::size(kHints) && i < priceValues.size(); ++i) {
        // Equal amounts match in the same update and the later text stays: with 75 in the first
        // two places, "Create a Spawner!" remains and both flags are set.
        if (this->*kHints[i].shown || money->moneyAmount != priceValues[i]) continue;
        text->SetText(kHints[i].text);
        this->*kHints[i].shown = true;
    }
}

}  // namespace Game
