/*
 * Runs the player's three upgrades through one shared purchase path. Each button handler passes
 * Buy a line and a small function that raises the value; Buy checks the line and the balance,
 * applies the raise, lets the line charge and reprice itself, then stores the result. Start loads
 * levels and prices before showing them, and Update keeps storing them while matching the buttons
 * to the balance.
 */
#include "game/upgrades/UpgradeManager.h"

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"

namespace Game {

namespace {
// The staff panel writes to the same store under names ending in Hr; a name used by both would mix
// their levels.
const PurchaseKeys kCapacityKeys{"ButtonClickCount", "SavedFillAmount", "ButtonPrice"};
const PurchaseKeys kSpeedKeys{"ButtonClickCount2", "SavedFillAmount2", "ButtonPriceSpeed"};
const PurchaseKeys kMoneyKeys{"ButtonClickCount3", "SavedFillAmount3", "ButtonPriceMoney"};
}  // namespace

// Built anew for each use: it refers to the panel's fields, so no copy of count or price can go
// stale.
PurchaseLine UpgradeManager::CapacityLine() {
    return {buttonClickCount, savedFillAmount, buttonPrice, kCapacityRaises, kMaxLevel, _fillingImage, _text, kCapacityKeys};
}
PurchaseLine UpgradeManager::SpeedLine() {
    return {buttonClickCount2, savedFillAmount2, buttonPriceSpeed, kSpeedRaises, kMaxLevel, _fillingImage2, _text2, kSpeedKeys};
}
PurchaseLine UpgradeManager::MoneyLine() {
    return {buttonClickCount3, savedFillAmount3, buttonPriceMoney, kMoneyRaises, kMaxLevel, _fillingImage3, _text3, kMoneyKeys};
}

void UpgradeManager::Start() {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    PurchaseLine lines[] = {CapacityLine(), SpeedLine(), MoneyLine()};
    // Loading must come before Show, which would otherwise print the scene's prices and empty
    // bars.
    for (PurchaseLine& line : lines) line.Load(store);
    // Only the capacity line can start free.
    for (std::size_t i = 0; i < 3; ++i) lines[i].Show(i == 0);
    VariableClass::LoadValues();
    if (MovementOptions* m = mover.Get()) m->LoadMoveSpeed();
}

void UpgradeManager::OnEnable() {
    if (engine::Button* b = _increaseCapacityButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseCapacity);
    if (engine::Button* b = _increaseSpeedButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseMoney);
}

void UpgradeManager::OnDisable() {
    if (engine::Button* b = _increaseCapacityButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseCapacity);
    if (engine::Button* b = _increaseSpeedButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseMoney);
}

void UpgradeManager::Update() {
    // Saving comes before the manager check, so levels and values are stored even when no manager
    // is set.
    VariableClass::SaveValues();
    SaveState();
    const MoneyManager* manager = moneyManager.Get();
    if (!manager) return ReportMissing("moneyManager");
    // A maxed line keeps the rule too: pressing it then only writes its maxed message.
    SetInteractable(_increaseCapacityButton, manager->Spendable() >= buttonPrice);
    // Only reflects the balance at this frame; Buy compares it again when the button is pressed.
    SetInteractable(_increaseSpeedButton, manager->Spendable() >= buttonPriceSpeed);
    SetInteractable(_increaseMoneyButton, manager->Spendable() >= buttonPriceMoney);
}

template <class Apply>
bool UpgradeManager::Buy(PurchaseLine line, const char* maxedMessage, Apply apply) {
    // Asked first, so a used-up line gives its message whatever the balance, and even without a
    // manager.
    if (line.UsedUp()) {
        engine::Log::Info(maxedMessage);
        return false;
    }
    MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return false;
    }
    if (manager->Spendable() < line.price) {
        engine::Log::Info("Yetersiz para!");
        return false;
    }
    // Nothing takes the raise back, so it runs only once every check has passed. It also precedes
    // the charge, which saves the balance.
    apply();
    line.Complete(*manager);
    // Written now as well as every frame: a panel closed in the frame of the purchase has no
    // frame tick left to write them, and the balance is already stored as charged.
    SaveState();
    engine::ProgressStore::Default().Flush();
    return true;
}

void UpgradeManager::IncreaseCapacity() {
    Buy(CapacityLine(), "Kapasite zaten maksimum!", [] {
        // Four purchases take the starting limit from 3 to 11.
        VariableClass::capacity += 2;
        engine::ProgressStore::Default().SetInt("Capacity", VariableClass::capacity);
        VariableClass::SaveValues();
    });
}

void UpgradeManager::IncreaseSpeed() {
    MovementOptions* m = mover.Get();
    // Checked before Buy because the function passed there cannot refuse. A used-up line goes on
    // even without a mover: Buy then returns before the null pointer is used.
    if (!m && buttonClickCount2 < kMaxLevel) {
        // Charging for a speed that cannot be raised would take the money for nothing.
        return ReportMissing("mover");
    }
    Buy(SpeedLine(), "Hız zaten maksimum!", [m] {
        // Added to the live speed and saved at once, so the raise is stored before the charge is
        // made.
        m->_moveSpeed += 2;
        m->SaveMoveSpeed();
    });
}

void UpgradeManager::IncreaseMoney() {
    Buy(MoneyLine(), "Para artırma zaten maksimum!", [] {
        // One level raises both pickups: after four, 15 has become 55 and 5 has become 25.
        VariableClass::MoneyValue += 10;
        VariableClass::MoneyValuePrice += 5;
        VariableClass::SaveValues();
        engine::ProgressStore& store = engine::ProgressStore::Default();
        store.SetInt("MoneyValue", VariableClass::MoneyValue);
        store.SetInt("MoneyValuePrice", VariableClass::MoneyValuePrice);
    });
}

// Only sets the keys; Buy flushes after calling it, while in Update the levels wait for a later
// flush.
void UpgradeManager::SaveState() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    for (const PurchaseLine& line : {CapacityLine(), SpeedLine(), MoneyLine()}) line.Save(store);
}

}  // namespace Game
