/*
 * Does the bookkeeping of one purchase through references to the panel's fields, so even a
 * temporary line changes the panel itself. Complete checks neither the balance nor the remaining
 * purchases; the panel does both first.
 */
#include "game/upgrades/PurchaseLine.h"

#include <algorithm>

#include "game/money/MoneyManager.h"

namespace Game {
namespace {
void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}
}  // namespace

std::string PriceLabel(std::int32_t price) { return "$" + std::to_string(price); }

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->SetInteractable(on);
}

void PurchaseLine::Show(bool freeWhenZero) const {
    // A used-up line still holds its last price, so the count is asked first.
    if (UsedUp())
        SetLabel(label, "Max");
    else
        SetLabel(label, freeWhenZero && price == 0 ? "Free" : PriceLabel(price));
    if (engine::Image* b = bar.Get()) b->SetFillAmount(savedFill);
}

void PurchaseLine::Complete(MoneyManager& money) {
    // Kept because the raise below overwrites the price, and the balance owes the old one.
    const std::int32_t paid = price;
    ++count;
    if (UsedUp()) {
        SetLabel(label, "Max");
    } else {
        // With raises 150, 550 and 500, a price of 300 becomes 450, 1000, then 1500; a fourth
        // purchase of four takes the other branch, so the index stays inside the span.
        price += raises[std::size_t(count - 1)];
        SetLabel(label, PriceLabel(price));
    }
    float fill = savedFill;
    // The bar's present fill, where there is a bar, takes precedence over the saved one.
    if (const engine::Image* b = bar.Get()) fill = b->FillAmount();
    fill = std::clamp(fill + kBarStep, 0.0f, 1.0f);
    if (engine::Image* b = bar.Get()) b->SetFillAmount(fill);
    savedFill = fill;
    // The level goes into the same flush as the charge: a stop between two flushes would keep
    // the charge and lose what it paid for.
    Save(engine::ProgressStore::Default());
    money.moneyAmount -= paid;
    money.UpdateMoneyUI();
    money.SaveMoney();
}

void PurchaseLine::Load(const engine::ProgressStore& store) {
    count = store.GetInt(keys.count.Name(), 0);
    savedFill = store.GetFloat(keys.fill.Name(), 0.0f);
    price = store.GetInt(keys.price.Name(), price);
}

void PurchaseLine::Save(engine::ProgressStore& store) const {
    store.SetInt(keys.count, count);
    store.SetFloat(keys.fill, savedFill);
    store.SetInt(keys.price, price);
}

}  // namespace Game
