#pragma once
// The first store, built from its data file: the mouse line open from the start, the keyboard
// line bought through two zones, the register, shoppers, a garbage bin and the balance; the
// upgrade stand and its panel, the settings, the progress flags, and the hireable staff with
// their stand and panel.
//
//   content::StoreScene store;
//   content::BuildStore(scene, content::LoadStoreData(path), store);
//   store.shelves[0].shelf->IsFull();  store.zones[1].name;  store.player->Inventory();
#include <string>
#include <vector>

#include "content/StoreData.h"
#include "content/prefabs/Doors.h"
#include "content/prefabs/Flags.h"
#include "content/prefabs/Guidance.h"
#include "content/prefabs/Kit.h"
#include "content/prefabs/Panel.h"
#include "content/prefabs/Staff.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Toggle.h"

namespace Game {
class Audio;
class Cashier;
class CleanerActivation;
class CleanerAI;
class ClientSpawner;
class Garbage;
class Games;
class HrManager;
class MoneyManager;
class Player;
class ProductManager;
class ProductSpawner;
class Shelf;
class TrashManager;
class WaypointSystem;
class SplashManager;
class UIManager;
class UpgradeManager;
class ZoneActivation;
}  // namespace Game

namespace content {

struct StoreShelf {
    engine::Ref<Game::Shelf> shelf;
    engine::Ref<engine::GameObject> unit;  // switched on when the shelf is open
    engine::Ref<Game::ZoneActivation> zone;  // empty for a shelf open from the start

    bool IsOpen() const { return unit && unit->ActiveSelf(); }
};

struct StoreZone {
    engine::Ref<Game::ZoneActivation> zone;
    std::string name;  // as the data file names it
};

// What the runner, the bot and the tests reach after the build, as the builders made it.
struct StoreScene {
    Kit kit;
    engine::Ref<Game::Player> player;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<Game::MoneyManager> money;
    engine::Ref<Game::Cashier> cashier;
    engine::Ref<engine::GameObject> registerCashier;  // the hired cashier; off until hired
    engine::Ref<Game::ClientSpawner> spawner;
    engine::Ref<Game::Games> games;
    engine::Ref<Game::Garbage> garbage;
    std::vector<engine::Ref<Game::ProductSpawner>> stations;  // in data order
    std::vector<StoreShelf> shelves;  // every shelf, open or not, in data order
    std::vector<StoreZone> zones;     // stations' zones, then shelves' zones
    std::vector<StaffMember> staff;   // in hiring order, switched off until hired
    // Cleaning and deliveries; empty when the data has none.
    engine::Ref<Game::TrashManager> trash;
    engine::Ref<Game::CleanerAI> robot;  // its object is off until the spot is bought
    engine::Ref<Game::CleanerActivation> cleanerSpot;
    engine::Ref<Game::ProductManager> orders;  // on the unloading area
    engine::Ref<Game::WaypointSystem> truck;
    engine::Ref<engine::GameObject> orderStand;
    engine::Ref<engine::GameObject> orderPanel;
    std::vector<Game::ItemType> orderTypes;  // what the panel's product buttons order, in order

    engine::Ref<Game::UpgradeManager> upgrades;
    BuiltPanel upgradePanel;                       // rows: capacity, speed, income
    engine::Ref<engine::GameObject> upgradeStand;  // tag "Upgrade"; empty when the data places none
    engine::Ref<Game::HrManager> hr;          // empty in a store without staff
    BuiltPanel hrPanel;                        // rows: staff capacity, staff speed, hiring
    engine::Ref<engine::GameObject> hrStand;  // tag "Hr"; empty without staff or a place for it
    engine::Ref<Game::UIManager> ui;
    engine::Ref<engine::Button> settingsButton;
    BuiltPanel settingsPanel;
    engine::Ref<engine::Toggle> soundSwitch;
    engine::Ref<Game::Audio> audio;
    StoreFlags flags;
    // The loading screen, when whoever loads the store built one (BuildLoadingScreen).
    engine::Ref<Game::SplashManager> splash;
    StoreGuidance guidance;  // the camera sequences and the guides they switch on
    StoreDoors doors;
};

// Loads everything into `scene` (awake and enable run when it returns).
void BuildStore(engine::Scene& scene, const StoreData& data, StoreScene& out);

}  // namespace content
