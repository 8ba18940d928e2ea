#pragma once
// What the two upgrade panels (player upgrades, staff) share: a purchase line with its counter,
// price, bar and label, bought a fixed number of times. After a purchase the line charges the
// balance, raises its price (or reads "Max"), and fills its bar by a quarter; its three values
// are kept under the panel's keys.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Ref.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {

class MoneyManager;

// Kept keys: a panel writes its lines every frame.
struct PurchaseKeys {
    PurchaseKeys(const char* countKey, const char* fillKey, const char* priceKey)
        : count(countKey), fill(fillKey), price(priceKey) {}
    engine::ProgressStore::Key count;
    engine::ProgressStore::Key fill;
    engine::ProgressStore::Key price;
};

struct PurchaseLine {
    static constexpr float kBarStep = 0.25f;

    int& count;
    float& savedFill;
    std::int32_t& price;
    std::span<const std::int32_t> raises;  // after purchases 1, 2, ...; one fewer than allowed
    int allowed;
    engine::Ref<engine::Image>& bar;
    engine::Ref<engine::Text>& label;
    const PurchaseKeys& keys;

    bool UsedUp() const { return count >= allowed; }
    // Label and bar as stored: "Max" when used up, else the price ("Free" for a price of 0
    // where the line shows it).
    void Show(bool freeWhenZero) const;
    // After the line's effect was applied: counts the purchase, charges `money` (shown and
    // saved), raises the price or shows "Max", and fills the bar.
    void Complete(MoneyManager& money);

    void Load(const engine::ProgressStore& store);
    void Save(engine::ProgressStore& store) const;
};

std::string PriceLabel(std::int32_t price);
void SetInteractable(const engine::Ref<engine::Button>& button, bool on);

}  // namespace Game
