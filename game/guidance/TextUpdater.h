#pragma once
// The hint under the balance: it changes when the balance lands exactly on one of four amounts,
// each once per run. A balance that steps over an amount leaves that hint unshown.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"

namespace Game {

class TextUpdater : public engine::Component {
public:
    void Update() override;

    // Scene-authored.
    engine::Ref<engine::Text> textToUpdate;
    engine::Ref<MoneyManager> moneyManager;
    std::vector<std::int32_t> priceValues;  // four used; fewer: only those given

    bool isActiveText = false, isActiveText1 = false, isActiveText2 = false, isActiveText3 = false;
};

}  // namespace Game
