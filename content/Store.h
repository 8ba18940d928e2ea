#pragma once
// The first store, built from its data file: the mouse line open from the start, the keyboard
// line bought through two zones, the register, shoppers, a garbage bin and the balance.
#include <string>
#include <vector>

#include "content/Prefabs.h"
#include "content/StoreData.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace content {

// What the runner, the bot and the tests need to reach after the build.
struct StoreScene {
    Kit kit;
    engine::Ref<Game::Player> player;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<Game::MoneyManager> money;
    engine::Ref<Game::Cashier> cashier;
    engine::Ref<Game::ClientSpawner> spawner;
    engine::Ref<Game::Games> games;
    engine::Ref<Game::Garbage> garbage;
    std::vector<engine::Ref<Game::ProductSpawner>> stations;
    std::vector<engine::Ref<Game::Shelf>> shelves;  // every shelf, open or not
    std::vector<engine::Ref<Game::ZoneActivation>> zones;
    std::vector<std::string> zoneNames;  // as the data file names them, one per zone
};

// Loads everything into `scene` (awake and enable run when it returns).
void BuildStore(engine::Scene& scene, const StoreData& data, StoreScene& out);

}  // namespace content
