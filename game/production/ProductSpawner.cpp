#include "game/production/ProductSpawner.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/goods/Item.h"
#include "game/store/VariableClass.h"

namespace Game {
namespace {
constexpr const char* kCapacityKey = "SpawnerCapacity";
constexpr float kGrowthPerSecond = 4;
constexpr float kGrownScale = 1.25f;
}  // namespace

std::optional<ProductSpawner::Carrier> ProductSpawner::CarrierOfTag(const std::string& tag) {
    if (tag == "Player") return Carrier::Player;
    if (tag == "Staff") return Carrier::Staff;
    if (tag == "StaffJr") return Carrier::StaffJr;
    if (tag == "StaffMid") return Carrier::StaffMid;
    return std::nullopt;
}

ProductSpawner::CarrierFields ProductSpawner::FieldsOf(Carrier carrier) {
    switch (carrier) {
        case Carrier::Player:
            return {isInsideCollider, spawnParent.Get(), PlayerInventory(), VariableClass::capacity};
        case Carrier::Staff:
            return {isInsideColliderStaff, spawnParentStaff.Get(), ınventoryStaff.Get(), VariableClass::capacityStaff};
        case Carrier::StaffJr:
            return {isInsideColliderStaffJr, spawnParentStaffJr.Get(), ınventoryStaffJr.Get(), VariableClass::capacityStaff};
        case Carrier::StaffMid:
            break;
    }
    return {isInsideColliderStaffMid, spawnParentStaffMid.Get(), ınventoryStaffMid.Get(), VariableClass::capacityStaff};
}

void ProductSpawner::Start() { capacity = engine::ProgressStore::Default().GetInt(kCapacityKey, capacity); }

// Written every frame and never flushed: the store's own flushes carry it to disk.
void ProductSpawner::Update() { engine::ProgressStore::Default().SetInt(kCapacityKey, capacity); }

void ProductSpawner::OnTriggerEnter(engine::Collider& other) {
    // A carrier arriving while anyone is served is ignored, even once that service ends.
    if (isSpawning) return;
    if (auto carrier = CarrierOfTag(other.Tag())) Serve(*carrier);
}

void ProductSpawner::Serve(Carrier carrier) {
    CarrierFields fields = FieldsOf(carrier);
    fields.inside = true;
    SetIndicator(enterColor);
    if (carrier == Carrier::Player) {
        if (!fields.stackParent)
            ReportMissing("spawnParent");
        else if (std::int32_t(fields.stackParent->ChildCount()) >= VariableClass::capacity)
            SetIndicator(FullenterColor);
    }
    isSpawning = true;
    ++entryGeneration_[std::size_t(carrier)];
    switch (carrier) {
        case Carrier::Player: StartJob(SpawnLoop()); break;
        case Carrier::Staff: StartJob(SpawnLoopStaff()); break;
        case Carrier::StaffJr: StartJob(SpawnLoopStaffJr()); break;
        case Carrier::StaffMid: StartJob(SpawnLoopStaffMid()); break;
    }
}

void ProductSpawner::OnTriggerExit(engine::Collider& other) {
    auto carrier = CarrierOfTag(other.Tag());
    if (!carrier) return;
    FieldsOf(*carrier).inside = false;
    // Whoever leaves frees the station, even a carrier that was never served here.
    SetIndicator(exitColor);
    isSpawning = false;
}

engine::Job ProductSpawner::SpawnJob(Carrier carrier) {
    const std::uint32_t generation = entryGeneration_[std::size_t(carrier)];
    spawnedCount = 0;
    for (;;) {
        // The fields are read afresh at each check: the scene may re-point them.
        CarrierFields fields = FieldsOf(carrier);
        if (!fields.stackParent) {
            ReportMissing("stack parent");
            co_return;
        }
        // Over the limit, not at it: a stack entered exactly full still gets one product.
        if (std::int32_t(fields.stackParent->ChildCount()) > fields.stackLimit || !fields.inside) {
            isSpawning = false;
            co_return;
        }
        // Left and came back: the job started at the re-entry serves the carrier now.
        if (entryGeneration_[std::size_t(carrier)] != generation) co_return;
        if (!fields.inventory) {
            ReportMissing("carrier inventory");
            co_return;
        }
        if (_selectedItemType != fields.inventory->_selectedInventoryType) co_return;  // station stays busy
        if (!spawnPrefab) {
            ReportMissing("spawnPrefab");
            co_return;
        }

        const engine::Vector3 at = fields.stackParent->Position() + engine::Vector3::Up * (spawnSpacing * float(spawnedCount));
        engine::GameObject& made = spawnPrefab->Instantiate(GetScene(), at, engine::Quaternion::Identity);
        made.GetTransform().SetParent(fields.stackParent, true);
        made.GetTransform().SetLocalScale(engine::Vector3::Zero);
        const engine::Ref<engine::GameObject> product(&made);

        float s = 1;
        do {
            s += GetTime().DeltaTime() * kGrowthPerSecond;
            if (engine::GameObject* p = product.Get()) p->GetTransform().SetLocalScale({s, s, s});
            co_await engine::NextFrame{};
        } while (s < kGrownScale);

        ++spawnedCount;
        if (engine::GameObject* p = product.Get()) {
            if (Goods* goods = p->GetComponent<Goods>()) {
                // A full stack refuses it; the product then stays under the stack parent and
                // counts towards the limit above.
                if (CarryInventory* inventory = FieldsOf(carrier).inventory)
                    inventory->TryAddGoods(goods);
                else
                    ReportMissing("carrier inventory");
            }
        }
        co_await engine::WaitForSeconds{spawnInterval};
    }
}

void ProductSpawner::SetIndicator(const engine::Color& color) {
    if (engine::Image* image = indicatorImage.Get())
        image->SetColor(color);
    else
        ReportMissing("indicatorImage");
}

void ProductSpawner::ReportMissing(const char* field) const {
    engine::Log::Warning(Name() + ": " + field + " is not set");
}

}  // namespace Game
