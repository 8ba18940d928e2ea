#pragma once
// The progress flags of the store, where the later staff routes, camera sequences and guide
// arrows find them: a shelf mirror per product line with a shelf, the register's flags (a shopper
// reached it, the player visited it twice), the mouse guide at the first mouse station, the
// upgrade and staff stands' visit counters; and the saver of the zones' switched objects. Data: "flags".
#include <vector>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/goods/Enums.h"

namespace Game {
class CashierBool;
class ColliderBool;
class ColliderCashierBool;
class ColliderHrBool;
class MouseGuideBool;
class SaveDataManager;
class ShelfMirror;
}  // namespace Game

namespace content {

struct StoreFlags {
    engine::Ref<engine::GameObject> mirrors;  // every line's ShelfMirror, found by its type
    engine::Ref<Game::CashierBool> cashier;
    engine::Ref<Game::ColliderCashierBool> registerVisits;
    engine::Ref<Game::MouseGuideBool> mouseGuide;
    engine::Ref<Game::ColliderBool> standVisits;  // empty without an upgrade stand
    engine::Ref<Game::ColliderHrBool> hrStandVisits;  // empty without a staff stand
    engine::Ref<Game::SaveDataManager> objectStates;
};

// What the flags watch, as the earlier steps built it.
struct FlagPlaces {
    std::vector<std::pair<Game::ItemType, engine::GameObject*>> shelves;  // each line's shelf unit
    const engine::Transform* register_ = nullptr;
    const engine::Transform* mouseStation = nullptr;
    engine::GameObject* upgradeStand = nullptr;
    engine::GameObject* hrStand = nullptr;
    std::vector<engine::GameObject*> switched;  // what the zones switch on
};

void ReadFlags(const DataReader& root, StoreData& d);
StoreFlags BuildFlags(engine::Scene& scene, const FlagsData& data, const FlagPlaces& places);

}  // namespace content
