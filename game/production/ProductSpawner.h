#pragma once
// Product stations: while a carrier stands in the station's volume, a job makes one product
// after another, grows it and hands it to that carrier's carry stack. One carrier is served at
// a time; the indicator image shows whether someone is served and whether the player came in
// full. ProductSpawner holds the behaviour; the eight product lines are thin types over it.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "game/goods/Carrier.h"
#include "game/goods/Enums.h"
#include "game/goods/Inventory.h"

namespace Game {

class ProductSpawner : public engine::Component {
public:
    std::int32_t Capacity() const { return capacity; }
    void SetCapacity(std::int32_t value) { capacity = value; }

    // The player's carry inventory; each line names its field differently.
    Inventory* PlayerInventory() const { return static_cast<Inventory*>(inventories[CarrierKind::Player].Get()); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // What the station keeps per carrier kind (told apart by the tag of their volume). The
    // named fields below are these same slots under the names the scene uses.
    PerCarrierKind<engine::Ref<engine::Transform>> spawnParents;  // stack parent of each carrier
    PerCarrierKind<engine::Ref<CarryInventory>> inventories;      // carry stack of each carrier
    PerCarrierKind<bool> insideColliders;                         // inside and being served

    // Scene-authored, in the stations' declaration order (the player's inventory field lives in
    // the line's own type).
    std::optional<engine::Template> spawnPrefab;
    engine::Ref<engine::Transform>& spawnParent = spawnParents[CarrierKind::Player];
    engine::Ref<engine::Transform>& spawnParentStaff = spawnParents[CarrierKind::Staff];
    float spawnSpacing = 1;
    ItemType _selectedItemType = ItemType::None;
    engine::Ref<CarryInventory>& ınventoryStaff = inventories[CarrierKind::Staff];
    engine::Ref<CarryInventory>& ınventoryStaffJr = inventories[CarrierKind::StaffJr];
    engine::Ref<CarryInventory>& ınventoryStaffMid = inventories[CarrierKind::StaffMid];
    engine::Ref<engine::Transform>& spawnParentStaffJr = spawnParents[CarrierKind::StaffJr];
    engine::Ref<engine::Transform>& spawnParentStaffMid = spawnParents[CarrierKind::StaffMid];
    bool& isInsideColliderStaffJr = insideColliders[CarrierKind::StaffJr];
    bool& isInsideColliderStaffMid = insideColliders[CarrierKind::StaffMid];
    std::int32_t capacity = 3;  // persisted only; the stack limits come from VariableClass
    float spawnInterval = 0.2f;
    std::int32_t spawnedCount = 0;
    bool isSpawning = false;
    engine::Ref<engine::Image> indicatorImage;
    engine::Color enterColor{0, 1, 0, 1};
    engine::Color FullenterColor{1, 0, 0, 1};
    engine::Color exitColor{1, 1, 1, 1};
    bool& isInsideCollider = insideColliders[CarrierKind::Player];
    bool& isInsideColliderStaff = insideColliders[CarrierKind::Staff];

    ProductSpawner(const ProductSpawner&) = delete;
    ProductSpawner& operator=(const ProductSpawner&) = delete;

protected:
    // `playerInventoryField` is the line's name for the player's inventory, for the log.
    ProductSpawner(ItemType line, const char* playerInventoryField)
        : _selectedItemType(line), playerInventoryField_(playerInventoryField) {}

    // The one job for every carrier kind: feeds that carrier while it stands inside.
    engine::Job SpawnLoop(CarrierKind carrier);

private:
    void Serve(CarrierKind carrier);
    void SetIndicator(const engine::Color& color);
    const char* StackParentField(CarrierKind carrier) const;
    const char* InventoryField(CarrierKind carrier) const;

    const char* playerInventoryField_;
    // Bumped whenever a job starts for a carrier: an older job for it sees that it was
    // replaced after its carrier left and came back.
    PerCarrierKind<std::uint32_t> entryGeneration_{};
};

// The mouse line, whose player inventory field is spelled with a dotless ı.
class Spawner : public ProductSpawner {
public:
    Spawner() : ProductSpawner(ItemType::Mouse, "ınventory") {}

    engine::Ref<CarryInventory>& ınventory = inventories[CarrierKind::Player];
};

// The other seven lines name it `inventory`.
class ProductLineStation : public ProductSpawner {
public:
    engine::Ref<CarryInventory>& inventory = inventories[CarrierKind::Player];

protected:
    explicit ProductLineStation(ItemType line) : ProductSpawner(line, "inventory") {}
};

class Keyboard : public ProductLineStation {
public:
    Keyboard() : ProductLineStation(ItemType::Keyboard) {}
};
class Headphone : public ProductLineStation {
public:
    Headphone() : ProductLineStation(ItemType::Headphone) {}
};
class Phone : public ProductLineStation {
public:
    Phone() : ProductLineStation(ItemType::Phone) {}
};
class Laptop : public ProductLineStation {
public:
    Laptop() : ProductLineStation(ItemType::Laptop) {}
};
class Tv : public ProductLineStation {
public:
    Tv() : ProductLineStation(ItemType::Tv) {}
};
class Wash : public ProductLineStation {
public:
    Wash() : ProductLineStation(ItemType::WashingMachine) {}
};
class Freezer : public ProductLineStation {
public:
    Freezer() : ProductLineStation(ItemType::Freezer) {}
};

}  // namespace Game
