#pragma once
// The carrier family: the player and the three staff tiers. Each kind has its own tag, carry
// limit, carrier component and carry stack; code that treats the kinds alike keeps its state per
// kind in a PerCarrierKind array instead of one block per kind. Adding a tier means a row in the
// table in Carrier.cpp, not a copy of any handler.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace Game {

class CarryInventory;

enum class CarrierKind : std::uint8_t { Player, Staff, StaffJr, StaffMid };

inline constexpr std::size_t kCarrierKindCount = 4;
// In the order in which the holders test an entering volume.
inline constexpr std::array<CarrierKind, kCarrierKindCount> kCarrierKinds{CarrierKind::Player, CarrierKind::Staff,
                                                                           CarrierKind::StaffJr, CarrierKind::StaffMid};

// One value per carrier kind, indexed by the kind.
template <class T>
struct PerCarrierKind {
    std::array<T, kCarrierKindCount> values{};

    T& operator[](CarrierKind kind) { return values[std::size_t(kind)]; }
    const T& operator[](CarrierKind kind) const { return values[std::size_t(kind)]; }
};

// The tag of the kind's volume: "Player", "Staff", "StaffJr", "StaffMid".
std::string_view CarrierTag(CarrierKind kind);
// The shared carry limit of the kind, read afresh at every call: the player's also bounds
// every client, the three staff tiers share one.
std::int32_t CarrierCapacity(CarrierKind kind);

// The carrier component of one kind (Player, Player1, Player2, Player3): it reaches the
// character's carry stack of the same kind.
class Carrier : public engine::Component {
public:
    CarrierKind Kind() const { return kind_; }
    // The carry stack; null when missing or of another kind.
    CarryInventory* Stack() const;
    // No goods and no box on the stack (also true when the stack is missing).
    bool IsEmptyHand() const;

    // An unset stack becomes the stack of this kind on the carrier's own object.
    void Awake() override;

    // Scene-authored.
    engine::Ref<CarryInventory> _inventory;

protected:
    explicit Carrier(CarrierKind kind) : kind_(kind) {}

private:
    CarrierKind kind_;
};

// How an entering volume is told apart. Stations read its tag; the shelf, the garbage bin and
// the goods generator look for carrier components on its object, and one object may carry
// several. Both go through the kind table above.
std::optional<CarrierKind> CarrierKindOfTag(std::string_view tag);
// The first carrier component of each kind on the volume's object; null where it has none.
PerCarrierKind<Carrier*> CarriersOn(const engine::Collider& volume);

}  // namespace Game
