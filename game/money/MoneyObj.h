#pragma once
// Pickup components on money items: touching the player's volume credits the current pickup
// value to the balance and gives the item back (deactivates it).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/money/MoneyManager.h"

namespace Game {

class MoneyPickup : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    std::int32_t moneyValue = 0;  // authored but not credited: the shared value is
    engine::Ref<MoneyManager> moneySystem;

protected:
    explicit MoneyPickup(std::int32_t authoredValue) : moneyValue(authoredValue) {}
    virtual std::int32_t CurrentValue() const = 0;
};

// On items tagged "Money": credits VariableClass::MoneyValue.
class MoneyObj final : public MoneyPickup {
public:
    MoneyObj() : MoneyPickup(15) {}

protected:
    std::int32_t CurrentValue() const override;
};

// On items tagged "MoneyPrice": credits VariableClass::MoneyValuePrice.
class MoneyObjPrice final : public MoneyPickup {
public:
    MoneyObjPrice() : MoneyPickup(5) {}

protected:
    std::int32_t CurrentValue() const override;
};

}  // namespace Game
