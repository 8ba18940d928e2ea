/*
 * Moves the four shared values between memory and the progress store, memory being what the game
 * reads and raises.
 */
#include "game/tuning/VariableClass.h"

#include "engine/store/ProgressStore.h"

namespace Game {
namespace {
// Saved every frame by both panels and the save component.
const engine::ProgressStore::Key kCapacity{"Capacity"};
const engine::ProgressStore::Key kCapacityStaff{"CapacityStaff"};
const engine::ProgressStore::Key kMoneyValue{"MoneyValue"};
const engine::ProgressStore::Key kMoneyValuePrice{"MoneyValuePrice"};
}  // namespace

void VariableClass::LoadValues() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    capacity = store.GetInt("Capacity", capacity);
    capacityStaff = store.GetInt("CapacityStaff", capacityStaff);
    MoneyValue = store.GetInt("MoneyValue", MoneyValue);
    MoneyValuePrice = store.GetInt("MoneyValuePrice", MoneyValuePrice);
}

// Writes all four from memory, so a raise must be made in memory first: a number changed only in
// the store is overwritten here.
void VariableClass::SaveValues() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(kCapacity, capacity);
    store.SetInt(kCapacityStaff, capacityStaff);
    store.SetInt(kMoneyValue, MoneyValue);
    store.SetInt(kMoneyValuePrice, MoneyValuePrice);
    store.Flush();
}

// Touches memory only; the store keeps its numbers until the next save. Keep these equal to the
// initialisers in the class.
void VariableClass::ResetToInitialValues() {
    capacity = 3;
    capacityStaff = 2;
    MoneyValue = 15;
    MoneyValuePrice = 5;
}

}  // namespace Game
