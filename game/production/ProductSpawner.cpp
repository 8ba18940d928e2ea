#include "game/production/ProductSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/goods/Item.h"

namespace Game {
namespace {
constexpr const char* kCapacityKey = "SpawnerCapacity";
const engine::ProgressStore::Key kCapacity{kCapacityKey};
constexpr float kGrowthPerSecond = 4;
constexpr float kGrownScale = 1.25f;
}  // namespace

const char* ProductSpawner::StackParentField(CarrierKind carrier) const {
    constexpr PerCarrierKind<const char*> names{{{"spawnParent", "spawnParentStaff", "spawnParentStaffJr", "spawnParentStaffMid"}}};
    return names[carrier];
}

const char* ProductSpawner::InventoryField(CarrierKind carrier) const {
    constexpr PerCarrierKind<const char*> names{{{nullptr, "ınventoryStaff", "ınventoryStaffJr", "ınventoryStaffMid"}}};
    return carrier == CarrierKind::Player ? playerInventoryField_ : names[carrier];
}

void ProductSpawner::Start() { capacity = engine::ProgressStore::Default().GetInt(kCapacityKey, capacity); }

// Written every frame and never flushed: the store's own flushes carry it to disk.
void ProductSpawner::Update() { engine::ProgressStore::Default().SetInt(kCapacity, capacity); }

void ProductSpawner::OnTriggerEnter(engine::Collider& other) {
    // A carrier arriving while anyone is served is ignored, even once that service ends.
    if (isSpawning) return;
    if (auto carrier = CarrierKindOfTag(other.Tag())) Serve(*carrier);
}

void ProductSpawner::Serve(CarrierKind carrier) {
    insideColliders[carrier] = true;
    SetIndicator(enterColor);
    // Only the player is shown that it came in full.
    if (carrier == CarrierKind::Player) {
        if (!spawnParent)
            ReportMissing(StackParentField(carrier));
        else if (std::int32_t(spawnParent->ChildCount()) >= CarrierCapacity(carrier))
            SetIndicator(FullenterColor);
    }
    isSpawning = true;
    ++entryGeneration_[carrier];
    StartJob(SpawnLoop(carrier));
}

void ProductSpawner::OnTriggerExit(engine::Collider& other) {
    auto carrier = CarrierKindOfTag(other.Tag());
    if (!carrier) return;
    insideColliders[*carrier] = false;
    // Whoever leaves frees the station, even a carrier that was never served here.
    SetIndicator(exitColor);
    isSpawning = false;
}

engine::Job ProductSpawner::SpawnLoop(CarrierKind carrier) {
    const std::uint32_t generation = entryGeneration_[carrier];
    spawnedCount = 0;
    for (;;) {
        // The fields are read afresh at each check: the scene may re-point them.
        engine::Transform* stackParent = spawnParents[carrier].Get();
        if (!stackParent) {
            ReportMissing(StackParentField(carrier));
            co_return;
        }
        // Over the limit, not at it: a stack entered exactly full still gets one product.
        if (std::int32_t(stackParent->ChildCount()) > CarrierCapacity(carrier) || !insideColliders[carrier]) {
            isSpawning = false;
            co_return;
        }
        // Left and came back: the job started at the re-entry serves the carrier now.
        if (entryGeneration_[carrier] != generation) co_return;
        CarryInventory* inventory = inventories[carrier].Get();
        if (!inventory) {
            ReportMissing(InventoryField(carrier));
            co_return;
        }
        if (_selectedItemType != inventory->_selectedInventoryType) co_return;  // station stays busy
        if (!spawnPrefab) {
            ReportMissing("spawnPrefab");
            co_return;
        }

        const engine::Vector3 at = stackParent->Position() + engine::Vector3::Up * (spawnSpacing * float(spawnedCount));
        engine::GameObject& made = spawnPrefab->Instantiate(GetScene(), at, engine::Quaternion::Identity);
        made.GetTransform().SetParent(stackParent, true);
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
                if (CarryInventory* stack = inventories[carrier].Get())
                    stack->TryAddGoods(goods);
                else
                    ReportMissing(InventoryField(carrier));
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

}  // namespace Game
