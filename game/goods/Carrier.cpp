/*
 * Maps each carrier kind to its tag and carry limit through one table, and finds carriers and
 * their stacks. Lookups by tag walk the table, while lookups by volume scan the components on its
 * object. A carrier without an authored stack searches for one in Awake.
 */
#include "game/goods/Carrier.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/goods/Inventory.h"
#include "game/tuning/VariableClass.h"

namespace Game {

namespace {

struct KindRow {
    std::string_view tag;
    bool staff;  // reads the staff carry limit
};

// Rows must follow the enum's order, because the enum value is the array index.
constexpr PerCarrierKind<KindRow> kRows{{{
    {"Player", false},
    {"Staff", true},
    {"StaffJr", true},
    {"StaffMid", true},
}}};

}  // namespace

std::string_view CarrierTag(CarrierKind kind) { return kRows[kind].tag; }

std::int32_t CarrierCapacity(CarrierKind kind) {
    return kRows[kind].staff ? VariableClass::capacityStaff : VariableClass::capacity;
}

std::optional<CarrierKind> CarrierKindOfTag(std::string_view tag) {
    for (CarrierKind kind : kCarrierKinds)
        if (kRows[kind].tag == tag) return kind;
    return std::nullopt;
}

PerCarrierKind<Carrier*> CarriersOn(const engine::Collider& volume) {
    PerCarrierKind<Carrier*> found{};
    std::vector<Carrier*> carriers;
    volume.GetGameObject().GetComponents(carriers);
    for (Carrier* carrier : carriers)
        if (!found[carrier->Kind()]) found[carrier->Kind()] = carrier;
    return found;
}

CarryInventory* Carrier::Stack() const {
    CarryInventory* stack = _inventory.Get();
    // The kind is tested here too, since a scene-authored stack skips the search in Awake.
    return stack && stack->Kind() == kind_ ? stack : nullptr;
}

bool Carrier::IsEmptyHand() const {
    const CarryInventory* stack = Stack();
    return !stack || stack->IsEmpty();
}

void Carrier::Awake() {
    if (_inventory) return;
    std::vector<CarryInventory*> stacks;
    GetGameObject().GetComponents(stacks);
    for (CarryInventory* stack : stacks) {
        if (stack->Kind() == kind_) {
            _inventory = stack;
            return;
        }
    }
}

}  // namespace Game
