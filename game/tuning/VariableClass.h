#pragma once
// Process-wide tuning values that upgrades raise, read at every use and mirrored to the
// progress store under fixed keys.
#include <cstdint>

namespace Game {

class VariableClass {
public:
    VariableClass() = delete;

    static inline std::int32_t capacity = 3;         // "Capacity": player and client carry limit
    static inline std::int32_t capacityStaff = 2;    // "CapacityStaff": every staff tier
    static inline std::int32_t MoneyValue = 15;      // "MoneyValue": one money pickup
    static inline std::int32_t MoneyValuePrice = 5;  // "MoneyValuePrice": one price-money pickup

    // Each value takes its stored integer, keeping the current value when the key is absent.
    static void LoadValues();
    // Writes the four values, then flushes the store.
    static void SaveValues();
    // Back to the start-of-process values (tests and a fresh run in one process).
    static void ResetToInitialValues();
};

}  // namespace Game
