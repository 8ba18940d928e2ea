/*
 * Credits a pickup straight into the manager's balance, then refreshes the label, saves and
 * deactivates the item. The shared base does all of this; the two subclasses only choose which
 * global value CurrentValue returns.
 */
#include "game/money/MoneyObj.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/tuning/VariableClass.h"

namespace Game {

void MoneyPickup::Start() {
    if (!moneySystem) moneySystem = GetScene().FindObjectOfType<MoneyManager>();
    if (!moneySystem) engine::Log::Error("MoneySystem component not found in the scene.");
}

void MoneyPickup::OnTriggerEnter(engine::Collider& other) {
    // Already given back by an earlier touch in this physics step: credit once.
    if (!GetGameObject().ActiveInHierarchy() || !other.CompareTag("Player")) return;
    // With no manager the item stays active and nothing is credited.
    MoneyManager* manager = moneySystem.Get();
    if (!manager) return;
    // Saturate rather than overflow a huge balance.
    const std::int64_t sum = std::int64_t(manager->moneyAmount) + CurrentValue();
    // With 2147483640 held and 15 picked up, the 64-bit sum 2147483655 is stored as 2147483647.
    manager->moneyAmount = std::int32_t(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::int32_t>::max()));
    manager->UpdateMoneyUI();
    manager->SaveMoney();
    // Being inactive is what makes the check at the top turn away a second touch.
    GetGameObject().SetActive(false);
}

std::int32_t MoneyObj::CurrentValue() const { return VariableClass::MoneyValue; }

std::int32_t MoneyObjPrice::CurrentValue() const { return VariableClass::MoneyValuePrice; }

}  // namespace Game
