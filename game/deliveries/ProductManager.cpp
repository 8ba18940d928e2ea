/*
 * Sells products from a panel, keeps the order in the progress store and sets the goods out at the
 * unloading area. A tap on a product button deducts the price and appends to selectedProducts, the
 * list the other steps work on; each purchase, removal and unloading is saved at once. Update
 * watches the truck's waypoint index and opens collection through canSpawn. The player entering
 * the trigger then starts SpawnLoop, which takes products from the front of the list, one per
 * spawnInterval, and closes collection when it ends with an empty order.
 */
#include "game/deliveries/ProductManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/VariableClass.h"

namespace Game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Saving and loading both build their keys here, so entry 2 is written and read under the same
// prefix followed by "2".
std::string EntryKey(std::size_t index) { return ProductManager::kEntryKeyPrefix + std::to_string(index); }
}  // namespace

// Panel ------------------------------------------------------------------------------------------

void ProductManager::OnEnable() {
    // The index is captured by value, so button i keeps ordering productPrefabs[i] after the loop
    // ends.
    for (std::size_t i = 0; i < productButtons.size(); ++i)
        Bind(productButtons[i], [this, i] { AddProductToSelection(int(i)); });
    Bind(confirmButton, [this] { ConfirmProducts(); });
    Bind(clearButton, [this] { ClearProducts(); });
    Bind(closeButton, [this] { ClosePanel(); });
}

void ProductManager::OnDisable() {
    for (const Binding& b : bindings_)
        if (engine::Button* button = b.button.Get()) button->onClick.Unsubscribe(b.id);
    // Forgetting the ids lets the next OnEnable bind afresh. A handler left on a button would make
    // one tap buy twice after the panel is switched off and on.
    bindings_.clear();
}

void ProductManager::Bind(const engine::Ref<engine::Button>& button, std::function<void()> call) {
    if (engine::Button* b = button.Get()) bindings_.push_back({button, b->onClick.Subscribe(std::move(call))});
}

bool ProductManager::CanAfford() const {
    const MoneyManager* manager = moneyManager.Get();
    // Without a money manager nothing is affordable, which leaves the product buttons off.
    return manager && manager->Spendable() >= kProductPrice;
}

void ProductManager::AddProductToSelection(int productIndex) {
    if (productIndex < 0 || productIndex >= int(productPrefabs.size())) return;
    const std::shared_ptr<const engine::Template>& product = productPrefabs[std::size_t(productIndex)];
    if (!product) {
        ReportMissing("productPrefabs[" + std::to_string(productIndex) + "]");
        return;
    }
    MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return;
    }
    // The button only follows the balance once a frame; two taps in one frame, or a call from
    // code, must not buy on credit.
    if (manager->Spendable() < kProductPrice) return;
    // Order and balance change only after every check has passed, so a refused tap touches
    // neither.
    selectedProducts.push_back(product);
    ++productCount;
    manager->moneyAmount -= kProductPrice;
    manager->UpdateMoneyUI();
    manager->SaveMoney();
    SaveSelectedProductsAndCount();
}

void ProductManager::ConfirmProducts() {
    // Returns at once while canSpawn is unset, so confirming an order that cannot be collected yet
    // only sends the truck off.
    StartSpawnLoop();
    engine::Log::Info("true");
    if (WaypointSystem* truck = truckWay.Get())
        truck->StartTruckMovement();
    else
        ReportMissing("truckWay");
}

void ProductManager::ClosePanel() {
    // Closing confirms whatever is still on order, including products bought before the panel was
    // last opened.
    if (!selectedProducts.empty()) ConfirmProducts();
    SetActive(Panel, false);
}

// Removes one product per call, the oldest: Mouse, Keyboard becomes Keyboard.
void ProductManager::ClearProducts() {
    if (selectedProducts.empty()) return;
    // No refund. The removal is stored, so a restart does not bring the product back, and it
    // no longer counts as on its way.
    selectedProducts.erase(selectedProducts.begin());
    if (productCount > 0) --productCount;
    SaveSelectedProductsAndCount();
}

// Progress ---------------------------------------------------------------------------------------

void ProductManager::SaveSelectedProductsAndCount() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    // The count decides how many entries are read back. When an order shrinks from 3 to 2, the
    // entry with index 2 stays in the store but is not loaded.
    store.SetInt(kCountKey, std::int32_t(selectedProducts.size()));
    // Entries are read without a null check, which holds because buying and loading add only
    // non-null templates. Any new way of filling the list must keep to that.
    for (std::size_t i = 0; i < selectedProducts.size(); ++i) store.SetString(EntryKey(i), selectedProducts[i]->Name());
    store.SetInt(kProductCountKey, productCount);
    store.Flush();
}

void ProductManager::LoadSelectedProductsAndCount() {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    selectedProducts.clear();
    std::int32_t storedProductCount = store.GetInt(kProductCountKey, 0);
    const std::int32_t count = store.GetInt(kCountKey, 0);
    // Checked before it serves as a loop limit. A count out of range costs the whole order, and
    // the empty one is saved at once, so the next start does not meet the same value again.
    if (count < 0 || count > kMaxStoredProducts) {
        engine::Log::Warning(Name() + ": progress store \"" + kCountKey + "\" = " + std::to_string(count) +
                             " is damaged; starting with an empty order");
        productCount = 0;
        SaveSelectedProductsAndCount();
        return;
    }
    std::string dropped;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string key = EntryKey(std::size_t(i));
        const std::string name = store.GetString(key);
        std::shared_ptr<const engine::Template> match;
        // The store holds names only, so each is mapped back to a template, the first match
        // winning. Renaming a product therefore drops it from orders saved earlier.
        for (const auto& product : productPrefabs)
            if (product && product->Name() == name) {
                match = product;
                break;
            }
        if (match)
            selectedProducts.push_back(std::move(match));
        else
            dropped += (dropped.empty() ? "" : ", ") + key + "=\"" + name + "\"";
    }
    if (!dropped.empty())
        engine::Log::Warning(Name() + ": progress store order entries match no product and are dropped: " + dropped);
    if (storedProductCount < 0) {
        engine::Log::Warning(Name() + ": progress store \"" + kProductCountKey + "\" = " + std::to_string(storedProductCount) +
                             " is damaged; read as 0");
        // Only the counter is reset here; the products loaded above stay on order.
        storedProductCount = 0;
    }
    productCount = storedProductCount;
    // The truck's trip is not kept: an order paid in an earlier run is collectable at once.
    if (TruckWaypointIndex() == 0 && !selectedProducts.empty()) {
        isSpawning = true;
        canSpawn = true;
    }
}

// Frame ------------------------------------------------------------------------------------------

void ProductManager::Start() {
    if (!inventory) ReportMissing("inventory");
    if (!truckWay) ReportMissing("truckWay");
    LoadSelectedProductsAndCount();
}

int ProductManager::TruckWaypointIndex() const {
    const WaypointSystem* truck = truckWay.Get();
    // A missing truck reads as index 0, the value for which loading makes a stored order
    // collectable at once.
    return truck ? truck->currentWaypointIndex : 0;
}

void ProductManager::SetButtonsInteractable(bool on) {
    if (engine::Button* b = Button.Get()) b->SetInteractable(on);
    for (const auto& ref : productButtons)
        if (engine::Button* b = ref.Get()) b->SetInteractable(on);
}

void ProductManager::Update() {
    SetButtonsInteractable(CanAfford());
    const int index = TruckWaypointIndex();
    if (selectedProducts.empty()) {
        SetActive(Boxes, false);
        SetActive(Arrow, false);
        SetActive(ArrowPlayer, false);
    } else {
        // The arrows come on from waypoint 8 and stay on until the order is empty, since only the
        // branch above hides them.
        if (index > 7) {
            SetActive(Arrow, true);
            SetActive(ArrowPlayer, true);
        }
        // The pile waits at the unloading area once the order can be collected.
        if (canSpawn) SetActive(Boxes, true);
    }
    // canSpawn stays set after the truck drives on from waypoint 10, so the player may come later.
    // It is set after the check above, so Boxes appear one frame later.
    if (index == 10 && !selectedProducts.empty()) {
        isSpawning = true;
        canSpawn = true;
    }
}

// Unloading --------------------------------------------------------------------------------------

void ProductManager::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    engine::Log::Info("SapwnLoopÇalıştı");
    // Update sets isSpawning together with canSpawn, so StartSpawnLoop would turn the call away;
    // this branch starts the run itself.
    if (canSpawn) {
        isInsideCollider = true;
        isSpawning = true;
        StartRun();
    }
    StartSpawnLoop();
}

void ProductManager::OnTriggerExit(engine::Collider& other) {
    // The run is not stopped here: it sees the flag at its next check, after the current wait. A
    // player who is back before that wait ends lets the same run go on with its count.
    if (other.CompareTag("Player")) isInsideCollider = false;
}

void ProductManager::StartSpawnLoop() {
    if (!canSpawn || isSpawning) return;
    isInsideCollider = true;
    isSpawning = true;
    StartRun();
}

void ProductManager::StartRun() {
    // A run still waiting between two products simply goes on; a second one beside it would
    // share its count.
    if (_spawnLoopJob.IsRunning()) return;
    _spawnLoopJob = StartJob(SpawnLoop());
}

engine::Job ProductManager::SpawnLoop() {
    spawnedCount = 0;
    // The count is per run, so with a capacity of 3 one run sets out three products at most, and
    // the player's presence is checked before each.
    while (isInsideCollider && spawnedCount < VariableClass::capacity && spawnedCount < int(selectedProducts.size())) {
        if (spawnPoints.empty()) {
            ReportMissing("spawnPoints");
            break;
        }
        // The points are used in turn and start over: with 3 points, count 4 uses point 1. An
        // unset point falls back to this object's own position.
        const engine::Transform* point = spawnPoints[std::size_t(spawnedCount) % spawnPoints.size()].Get();
        const engine::Vector3 at = point ? point->Position() : GetTransform().Position();
        engine::Transform* parent = spawnParent.Get();
        const float base = parent ? parent->Position().y : 0.0f;
        // The point supplies only x and z. The height grows with the count: at a spacing of 0.5,
        // count 2 lies 1.0 above the parent, or above zero without one.
        const engine::Vector3 position{at.x, base + spawnSpacing * float(spawnedCount), at.z};

        const std::shared_ptr<const engine::Template> product = selectedProducts.front();
        engine::GameObject& placed = product->Instantiate(GetScene(), position, engine::Quaternion::Identity, parent);
        bool taken = false;
        if (Goods* goods = placed.GetComponent<Goods>()) {
            if (Inventory* stack = inventory.Get())
                taken = stack->TryAddGoods(goods);
            else
                ReportMissing("inventory");  // the product stays where it appeared
        }
        // The product leaves the order whether or not the inventory took it; ProductUnloaded
        // passes on which it was.
        selectedProducts.erase(selectedProducts.begin());
        // Counted down before the save, so the stored count never lags one behind the order.
        --productCount;
        SaveSelectedProductsAndCount();
        ProductUnloaded.Raise(&placed, taken);

        // Removal and save are done before the wait, so a run cut off here does not hand out the
        // same product again.
        co_await engine::WaitForSeconds{spawnInterval};
        ++spawnedCount;
    }
    // With products left over both flags stay set, so the player's next entry starts another run.
    if (selectedProducts.empty()) {
        isSpawning = false;
        canSpawn = false;
    }
}

}  // namespace Game
