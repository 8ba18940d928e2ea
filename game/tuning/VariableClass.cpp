#include "game/tuning/VariableClass.h"

#include "engine/store/ProgressStore.h"

namespace Game {

void VariableClass::LoadValues() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    capacity = store.GetInt("Capacity", capacity);
    capacityStaff = store.GetInt("CapacityStaff", capacityStaff);
    MoneyValue = store.GetInt("MoneyValue", MoneyValue);
    MoneyValuePrice = store.GetInt("MoneyValuePrice", MoneyValuePrice);
}

void VariableClass::SaveValues() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt("Capacity", capacity);
    store.SetInt("CapacityStaff", capacityStaff);
    store.SetInt("MoneyValue", MoneyValue);
    store.SetInt("MoneyValuePrice", MoneyValuePrice);
    store.Flush();
}

void VariableClass::ResetToInitialValues() {
    capacity = 3;
    capacityStaff = 2;
    MoneyValue = 15;
    MoneyValuePrice = 5;
}

}  // namespace Game
