#pragma once
// Switches guide objects on as the balance passes given amounts, each once per run (not
// stored). The amounts are passed strictly: a balance equal to one switches nothing yet.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/money/MoneyManager.h"

namespace Game {

class GuideTutorial : public engine::Component {
public:
    void Update() override;

    // Scene-authored.
    engine::Ref<MoneyManager> moneyManager;
    std::int32_t price = 0, price1 = 0, price2 = 0, price3 = 0;
    engine::Ref<engine::GameObject> targetObject;   // above price
    engine::Ref<engine::GameObject> targetObject2;  // above price1
    engine::Ref<engine::GameObject> arrowUpgrade, UpgradeArrow;  // above price2
    engine::Ref<engine::GameObject> HrArrow;        // above price3

    bool hasActivatedObject = false, hasActivatedObject1 = false, hasActivatedObject2 = false,
         hasActivatedObject3 = false;
};

}  // namespace Game
