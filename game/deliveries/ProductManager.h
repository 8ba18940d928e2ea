#pragma once
// The product order and its unloading. Each tap on a product button orders one product for 50
// from the balance; confirming sends the truck. Once the truck is near (or the order was paid
// in an earlier run), the player standing in the unloading area (this object's trigger volume)
// receives the products one by one on the carry stack. The pending order is kept in the
// progress store by template name.
//
// One unloading run stops when it has delivered as many products as are still pending, so a
// long order comes in about two halves over two entries; a product the full stack refuses
// stays where it appeared.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "engine/ui/Button.h"

namespace Game {

class Inventory;
class MoneyManager;
class WaypointSystem;

class ProductManager : public engine::Component {
public:
    static constexpr std::int32_t kProductPrice = 50;
    // More than anyone orders by tapping; a larger stored count is damage, not an order.
    static constexpr std::int32_t kMaxStoredProducts = 10000;
    static constexpr const char* kCountKey = "SelectedProductCount";
    static constexpr const char* kEntryKeyPrefix = "SelectedProduct_";
    static constexpr const char* kProductCountKey = "ProductCount";

    // Each unloaded product, and whether the carry stack took it.
    engine::Event<engine::GameObject*, bool> ProductUnloaded;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The panel's buttons.
    void AddProductToSelection(int productIndex);
    void ConfirmProducts();
    void ClosePanel();
    void ClearProducts();

    void StartSpawnLoop();
    void SaveSelectedProductsAndCount();
    void LoadSelectedProductsAndCount();

    bool CanAfford() const;
    bool IsUnloading() const { return _spawnLoopJob.IsRunning(); }
    int TruckWaypointIndex() const;

    // Scene-authored.
    engine::Ref<engine::Transform> spawnParent;  // delivered products go under it; its height is the stack's base
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    std::vector<std::shared_ptr<const engine::Template>> productPrefabs;  // each with a Goods; names are stored
    engine::Ref<Inventory> inventory;
    engine::Ref<WaypointSystem> truckWay;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> Boxes;  // the pile at the unloading area
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> ArrowPlayer;
    engine::Ref<engine::Button> Button;  // the order button
    float spawnInterval = 0.2f;
    float spawnSpacing = 1;
    // The panel: one button per template (same order), confirm, clear and close. Bound while
    // this component is enabled; they follow the order button's interactable rule.
    std::vector<engine::Ref<engine::Button>> productButtons;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> clearButton;
    engine::Ref<engine::Button> closeButton;

    bool canSpawn = false;
    std::vector<std::shared_ptr<const engine::Template>> selectedProducts;  // the pending order
    int productCount = 0;
    int spawnedCount = 0;
    bool isInsideCollider = false;
    bool isSpawning = false;

private:
    engine::Job SpawnLoop();
    void StartRun();
    void Bind(const engine::Ref<engine::Button>& button, std::function<void()> call);
    void SetButtonsInteractable(bool on);

    engine::JobHandle _spawnLoopJob;
    struct Binding {
        engine::Ref<engine::Button> button;
        engine::SubscriptionId id;
    };
    std::vector<Binding> bindings_;
};

}  // namespace Game
