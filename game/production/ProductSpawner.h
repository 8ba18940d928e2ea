#pragma once
// Product stations: while a carrier stands in the station's volume, a job makes one product
// after another, grows it and hands it to that carrier's carry stack. One carrier is served at
// a time; the indicator image shows whether someone is served and whether the player came in
// full. ProductSpawner holds the behaviour; the eight product lines are thin types over it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "game/goods/Enums.h"
#include "game/goods/Inventory.h"

namespace Game {

class ProductSpawner : public engine::Component {
public:
    // The four kinds of carrier a station serves, told apart by the tag of their volume.
    enum class Carrier { Player, Staff, StaffJr, StaffMid };

    std::int32_t Capacity() const { return capacity; }
    void SetCapacity(std::int32_t value) { capacity = value; }

    // The player's carry inventory; each line names its field differently.
    virtual Inventory* PlayerInventory() const = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Scene-authored, in the stations' declaration order (the player's inventory field lives in
    // the line's own type).
    std::optional<engine::Template> spawnPrefab;
    engine::Ref<engine::Transform> spawnParent;
    engine::Ref<engine::Transform> spawnParentStaff;
    float spawnSpacing = 1;
    ItemType _selectedItemType = ItemType::None;
    engine::Ref<Inventory1> ınventoryStaff;
    engine::Ref<Inventory2> ınventoryStaffJr;
    engine::Ref<Inventory3> ınventoryStaffMid;
    engine::Ref<engine::Transform> spawnParentStaffJr;
    engine::Ref<engine::Transform> spawnParentStaffMid;
    bool isInsideColliderStaffJr = false;
    bool isInsideColliderStaffMid = false;
    std::int32_t capacity = 3;  // persisted only; the stack limits come from VariableClass
    float spawnInterval = 0.2f;
    std::int32_t spawnedCount = 0;
    bool isSpawning = false;
    engine::Ref<engine::Image> indicatorImage;
    engine::Color enterColor{0, 1, 0, 1};
    engine::Color FullenterColor{1, 0, 0, 1};
    engine::Color exitColor{1, 1, 1, 1};
    bool isInsideCollider = false;
    bool isInsideColliderStaff = false;

protected:
    explicit ProductSpawner(ItemType line) : _selectedItemType(line) {}

    engine::Job SpawnLoop() { return SpawnJob(Carrier::Player); }
    engine::Job SpawnLoopStaff() { return SpawnJob(Carrier::Staff); }
    engine::Job SpawnLoopStaffJr() { return SpawnJob(Carrier::StaffJr); }
    engine::Job SpawnLoopStaffMid() { return SpawnJob(Carrier::StaffMid); }

private:
    struct CarrierFields {
        bool& inside;
        engine::Transform* stackParent;
        CarryInventory* inventory;
        std::int32_t stackLimit;
    };
    CarrierFields FieldsOf(Carrier carrier);
    static std::optional<Carrier> CarrierOfTag(const std::string& tag);

    void Serve(Carrier carrier);
    engine::Job SpawnJob(Carrier carrier);
    void SetIndicator(const engine::Color& color);
    void ReportMissing(const char* field) const;

    // Bumped whenever a job starts for a carrier: an older job for it sees that it was
    // replaced after its carrier left and came back.
    std::array<std::uint32_t, 4> entryGeneration_{};
};

// The mouse line, whose player inventory field is spelled with a dotless ı.
class Spawner : public ProductSpawner {
public:
    Spawner() : ProductSpawner(ItemType::Mouse) {}
    Inventory* PlayerInventory() const override { return ınventory.Get(); }

    engine::Ref<Inventory> ınventory;
};

// The other seven lines name it `inventory`.
class ProductLineStation : public ProductSpawner {
public:
    Inventory* PlayerInventory() const override { return inventory.Get(); }

    engine::Ref<Inventory> inventory;

protected:
    using ProductSpawner::ProductSpawner;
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
