#include "content/Store.h"

#include "content/ProductLines.h"
#include "content/prefabs/Checkout.h"
#include "content/prefabs/Cleaning.h"
#include "content/prefabs/Customers.h"
#include "content/prefabs/Deliveries.h"
#include "content/prefabs/Expansion.h"
#include "content/prefabs/Doors.h"
#include "content/prefabs/Flags.h"
#include "content/prefabs/Floor.h"
#include "content/prefabs/Guidance.h"
#include "content/prefabs/Hr.h"
#include "content/prefabs/Interface.h"
#include "content/prefabs/Markings.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Player.h"
#include "content/prefabs/Production.h"
#include "content/prefabs/Shell.h"
#include "content/prefabs/Shelving.h"
#include "engine/anim/Animator.h"
#include "content/prefabs/Upgrades.h"
#include "content/prefabs/Staff.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationWorld.h"
#include "game/checkout/Cashier.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TrashManager.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/expansion/CleanerActivation.h"
#include "game/carriers/Player.h"
#include "game/customers/ClientSpawner.h"
#include "game/expansion/ZoneActivation.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shell/ClickBinding.h"
#include "game/shell/UIManager.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/Shelf.h"
#include "game/shell/UIManager.h"
#include "game/store/Games.h"
#include "game/tuning/MovementOptions.h"

namespace content {
namespace {

// One build in progress: what the steps read and what they hand to later steps.
struct Build {
    engine::Scene& scene;
    const StoreData& data;
    StoreScene& out;
    std::vector<engine::Ref<Game::Shelf>> openShelves;
    engine::Transform* hud = nullptr;     // the balance, the joystick, the settings button
    engine::Transform* panels = nullptr;  // the panels, over the hud
};

void Interface(Build& b) {
    b.out.kit = MakeKit(b.data);
    engine::Transform& canvas = BuildCanvas(b.scene);
    b.hud = &canvas;
    b.panels = &BuildCanvas(b.scene, "Panels", 10);
    Game::MoneyManager& money = BuildMoneyManager(b.scene, b.data.money, &canvas);
    b.out.kit.moneyManager = &money;
    b.out.money = &money;
    // After the balance, so that the joystick's full-screen area lies over it.
    b.out.joystick = &BuildJoystick(b.scene, canvas, b.data.joystick);
}

void Floor(Build& b) { BuildFloor(b.scene, b.data.floor, b.data.models); }

void Player(Build& b) {
    Game::Player& player = BuildPlayer(b.scene, b.out.kit, b.data.player, b.data.money, b.out.joystick.Get());
    b.out.player = &player;
    BuildCamera(b.scene, b.data.camera, player);
}

void Production(Build& b) {
    Game::Inventory& stack = *b.out.player->Inventory();
    for (const auto& st : b.data.stations) {
        Game::ProductSpawner& station = BuildStation(b.scene, b.out.kit, st, b.data.production, stack);
        b.out.stations.emplace_back(&station);
        if (const ZoneData* zone = b.data.Zone(st.zone))
            b.out.zones.push_back({&BuildZone(b.scene, b.out.kit, b.data.expansion, *zone, st.position, station.GetGameObject(), nullptr,
                                                   LineOf(st.type).icon),
                                         zone->name});
    }
}

void Shelving(Build& b) {
    for (const auto& sh : b.data.shelves) {
        BuiltShelf built = BuildShelf(b.scene, b.out.kit, sh, b.data.shelving);
        StoreShelf& shelf = b.out.shelves.emplace_back(StoreShelf{&built.shelf, &built.unit, nullptr});
        const ZoneData* zone = b.data.Zone(sh.zone);
        if (!zone) {
            b.openShelves.emplace_back(&built.shelf);
            continue;
        }
        // Bought where the player will stock it: the zone stands on the shelf's own object,
        // so it reports the shelf when it opens.
        const engine::Vector3 front = built.shelf.GetTransform().TransformPoint({0, 0, -0.9f});
        Game::ZoneActivation& activation =
            BuildZone(b.scene, b.out.kit, b.data.expansion, *zone, front, built.unit, &built.shelf.GetGameObject(), LineOf(sh.type).icon);
        shelf.zone = &activation;
        b.out.zones.push_back({&activation, zone->name});
    }
}

void Checkout(Build& b) {
    b.out.cashier = &BuildRegister(b.scene, b.out.kit, b.data.register_);
    const ZoneData* zone = b.data.Zone(b.data.register_.cashierZone);
    if (!zone) return;
    engine::GameObject& worker = BuildRegisterCashier(b.scene, *b.out.cashier, b.data.register_, b.out.kit.models);
    b.out.registerCashier = &worker;
    b.out.zones.push_back({&BuildZone(b.scene, b.out.kit, b.data.expansion, *zone, b.data.register_.cashierSpot, worker), zone->name});
}

void Garbage(Build& b) { b.out.garbage = &BuildGarbage(b.scene, b.out.kit, b.data.garbage); }

void Customers(Build& b) { b.out.spawner = &BuildClientSpawner(b.scene, b.out.kit, b.data.money, b.data.clients); }

void Upgrades(Build& b) {
    BuiltUpgrades built = BuildUpgrades(b.scene, *b.panels, b.data, *b.out.money, *b.out.player->GetComponent<Game::MovementOptions>());
    b.out.upgrades = built.manager;
    b.out.upgradePanel = built.panel;
    b.out.upgradeStand = built.stand;
    b.out.player->playerUpgradePanel = built.panel.root;
}

void Shell(Build& b) {
    BuiltShell shell = BuildShell(b.scene, *b.hud, *b.panels, b.data, b.out.upgradePanel);
    b.out.ui = shell.ui;
    b.out.settingsButton = shell.settingsButton;
    b.out.settingsPanel = shell.settings;
    b.out.soundSwitch = shell.sound;
    b.out.audio = shell.audio;
}

void Flags(Build& b) {
    FlagPlaces places;
    for (const StoreShelf& s : b.out.shelves) places.shelves.emplace_back(s.shelf->_requiredItemType, s.unit.Get());
    places.register_ = &b.out.cashier->GetTransform();
    for (const auto& station : b.out.stations)
        if (station->_selectedItemType == Game::ItemType::Mouse && !places.mouseStation) places.mouseStation = &station->GetTransform();
    places.upgradeStand = b.out.upgradeStand.Get();
    places.hrStand = b.out.hrStand.Get();
    for (const StoreZone& z : b.out.zones) places.switched.push_back(z.zone->interactableObject.Get());
    b.out.flags = BuildFlags(b.scene, b.data.flags, places);
}

void Staff(Build& b) {
    std::vector<Game::ProductSpawner*> stations;
    for (const auto& st : b.out.stations) stations.push_back(st.Get());
    std::vector<StaffShelf> shelves;
    for (const StoreShelf& sh : b.out.shelves) shelves.push_back({sh.shelf.Get(), sh.unit.Get()});
    b.out.staff = BuildStaff(b.scene, b.out.kit, b.data.staff, stations, shelves, b.out.flags.mirrors.Get());
}

void Cleaning(Build& b) {
    if (b.data.cleaning.trashPoints.empty()) return;
    BuiltCleaning built = BuildCleaning(b.scene, b.out.kit, b.data.cleaning, b.data.expansion,
                                        b.out.player->GetComponent<engine::Animator>());
    b.out.trash = &built.trash;
    b.out.robot = &built.robot;
    b.out.cleanerSpot = &built.spot;
}

void Deliveries(Build& b) {
    if (b.data.deliveries.truck.route.empty()) return;
    BuiltDeliveries built = BuildDeliveries(b.scene, b.out.kit, b.data, *b.out.player->Inventory());
    b.out.orders = &built.orders;
    b.out.truck = &built.truck;
    b.out.orderStand = &built.stand;
    b.out.orderTypes = b.data.deliveries.products;
    engine::GameObject& panel = BuildOrderPanel(b.scene, *b.panels, b.data, built.orders);
    b.out.orderPanel = &panel;
    b.out.player->OrderPanel = &panel;
    if (Game::UIManager* ui = b.out.ui.Get()) ui->OrderPanel = &panel;  // it counts as an open panel
}

void Guidance(Build& b) {
    if (b.data.guidance.spots.empty()) return;
    GuidePlaces places;
    // Spots on the floor: where the player stands to use each thing.
    auto flat = [](engine::Vector3 v) { return engine::Vector3{v.x, 0, v.z}; };
    for (const auto& station : b.out.stations)
        places.spots.try_emplace("station:" + std::string(Game::ItemTypeName(station->_selectedItemType)), flat(station->GetTransform().Position()));
    for (const StoreShelf& s : b.out.shelves)
        places.spots.try_emplace("shelf:" + std::string(Game::ItemTypeName(s.shelf->_requiredItemType)),
                                 flat(s.shelf->GetTransform().TransformPoint({0, 0, -0.9f})));
    for (const StoreZone& z : b.out.zones) {
        const engine::GameObject* marker = z.zone->DeactiveObject.Get();
        places.spots.try_emplace("zone:" + z.name, flat(marker ? marker->GetTransform().Position() : z.zone->GetTransform().Position()));
    }
    for (const auto& st : b.data.stations)
        if (const ZoneData* zone = b.data.Zone(st.zone)) places.prices["station:" + std::string(Game::ItemTypeName(st.type))] = zone->price;
    for (const auto& sh : b.data.shelves)
        if (const ZoneData* zone = b.data.Zone(sh.zone)) places.prices["shelf:" + std::string(Game::ItemTypeName(sh.type))] = zone->price;
    places.spots["register"] = flat(b.out.cashier->GetTransform().TransformPoint({0, 0, -1.25f}));
    if (b.out.upgradeStand) places.spots["upgradeStand"] = flat(b.out.upgradeStand->GetTransform().Position());
    if (b.out.hrStand) places.spots["hrStand"] = flat(b.out.hrStand->GetTransform().Position());
    places.player = &b.out.player->GetTransform();
    places.money = b.out.money.Get();
    places.splash = b.out.splash.Get();
    places.flags = &b.out.flags;
    places.hud = b.hud;
    b.out.guidance = BuildGuidance(b.scene, b.data, places);
}

void Doors(Build& b) {
    if (b.data.doors.placed) b.out.doors = BuildDoors(b.scene, b.data.doors);
}

void HrStand(Build& b) {
    if (!b.data.staff.members.empty()) b.out.hrStand = BuildHrStand(b.scene, b.data.hr);
}

void Hr(Build& b) {
    if (b.out.staff.empty()) return;
    BuiltHr built = BuildHr(b.scene, *b.panels, b.data, *b.out.money, b.out.staff);
    b.out.hr = built.manager;
    b.out.hrPanel = built.panel;
    b.out.player->staffUpgradePanel = built.panel.root;
    Game::UIManager& ui = *b.out.ui;
    ui.staffUpgradePanel = built.panel.root;
    if (built.panel.close) Game::BindClick(*built.panel.close, engine::Ref<Game::UIManager>(&ui), &Game::UIManager::CloseStaffUpgradePanel);
}

void Controller(Build& b) {
    engine::GameObject& controller = b.scene.CreateObject("Games");
    auto& games = controller.AddComponent<Game::Games>();
    games._cashRegister = b.out.cashier;
    for (const StoreZone& z : b.out.zones) games._buyZones.push_back(z.zone);
    games._shelves->assign(b.openShelves.begin(), b.openShelves.end());
    games._clientSpawner = b.out.spawner;
    games.movementOptions = b.out.player->GetComponent<Game::MovementOptions>();
    for (const StaffMember& m : b.out.staff) {
        engine::Ref<engine::GameObject>* tiers[] = {nullptr, &games.Staff, &games.StaffJr, &games.StaffMid};
        if (auto* field = tiers[std::size_t(m.tier)]) *field = m.member;
    }
    b.out.games = &games;
}

// Painted frames where the player stands to work: the station pads, the shelf fronts, the spot
// behind the till and the stands. Each hangs from its place, so it shows when that opens.
void Markings(Build& b) {
    const MarkingsData& m = b.data.markings;
    for (const auto& station : b.out.stations)
        PaintFloorMark(b.scene, station->GetGameObject(), {2.4f, 2.4f}, m.color, 0, {}, m.lineWidth);
    for (const StoreShelf& s : b.out.shelves)
        if (engine::GameObject* unit = s.unit.Get()) PaintFloorMark(b.scene, *unit, {3.0f, 1.3f}, m.color, 0.18f, {0, 0, -1.0f}, m.lineWidth);
    if (Game::Cashier* cashier = b.out.cashier.Get())
        PaintFloorMark(b.scene, cashier->GetGameObject(), {1.8f, 1.1f}, m.registerColor, 0.3f, {0, 0, -1.25f}, m.lineWidth);
    if (engine::GameObject* stand = b.out.upgradeStand.Get()) PaintFloorMark(b.scene, *stand, {2.5f, 2.5f}, m.color, 0, {}, m.lineWidth);
    if (engine::GameObject* stand = b.out.orderStand.Get()) PaintFloorMark(b.scene, *stand, {1.8f, 1.8f}, m.color, 0, {}, m.lineWidth);
    if (Game::CleanerActivation* spot = b.out.cleanerSpot.Get())
        PaintFloorMark(b.scene, spot->GetGameObject(), {2.2f, 2.2f}, b.data.expansion.markerColor, 0, {}, m.lineWidth);
}

using Step = void (*)(Build&);

// The order is the order objects join the scene, and so the order they wake and tick in.
constexpr Step kSteps[] = {
    Interface,  // first: the kit and the balance, which zones charge
    Floor,
    // Before the stations: the player's volume is registered before theirs, and every station
    // feeds the player's stack.
    Player,
    Production,
    Shelving,
    Checkout,
    Garbage,
    Customers,
    Upgrades,  // after the player, whose walking speed it raises and whose stand opens it
    Shell,     // after the panels it switches, its button over the joystick
    HrStand,   // before the flags that count its visits
    Cleaning,
    Deliveries,  // after the switcher, which counts its panel among the open ones
    Flags,     // after everything they watch
    Staff,     // after the stations and shelves it feeds from and unloads at, and the line flags
    Hr,        // after the members it hires and the switcher that closes its panel
    Guidance,  // after the flags, the spots and the loading screen it reads
    Doors,
    // Last, so that everything it hands to the spawner exists when it wakes.
    Controller,
    Markings,  // paint only: nothing ticks, so it changes no order above
};

}  // namespace

void BuildStore(engine::Scene& scene, const StoreData& data, StoreScene& out) {
    engine::NavBuildSettings nav;
    nav.agentRadius = data.floor.navAgentRadius;
    nav.cellSize = data.floor.navCellSize;
    scene.Service<engine::NavigationWorld>().SetBuildSettings(nav);

    scene.Load([&](engine::Scene& s) {
        Build build{s, data, out, {}};
        for (Step step : kSteps) step(build);
    });
    // What the save opened is switched on now, before the navigation bake, rather than at the
    // zones' first Start, which would make the bake run again on the first frame.
    for (const StoreZone& z : out.zones)
        if (Game::ZoneActivation* zone = z.zone.Get(); zone && zone->IsActiveAndEnabled()) zone->RestoreOpened();
}

}  // namespace content
