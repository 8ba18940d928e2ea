#pragma once
// Deliveries: the order stand that opens the order panel, the unloading area by the back door,
// and the truck that drives its route round the store on a road of its own. Data: "deliveries"
// (after "products" and "goods").
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
class Transform;
}

namespace Game {
class Inventory;
class ProductManager;
class WaypointSystem;
}  // namespace Game

namespace content {

struct BuiltDeliveries {
    Game::ProductManager& orders;  // on the unloading area's object
    Game::WaypointSystem& truck;
    engine::GameObject& stand;  // tagged "Order": walking in opens the order panel
};

void ReadDeliveries(const DataReader& root, StoreData& d);
// Everything but the panel; `stack` receives the delivered products.
BuiltDeliveries BuildDeliveries(engine::Scene& scene, const Kit& kit, const StoreData& data, Game::Inventory& stack);
// The order panel on `canvas`, hidden, its buttons handed to `orders`: a row per orderable
// product with its price, the pending list with the clear button, the confirm row and the close
// button. Returns its root, which the player's stand shows.
engine::GameObject& BuildOrderPanel(engine::Scene& scene, engine::Transform& canvas, const StoreData& data, Game::ProductManager& orders);

}  // namespace content
