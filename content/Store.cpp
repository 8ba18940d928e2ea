#include "content/Store.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavigationWorld.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
#include "game/customers/ClientSpawner.h"
#include "game/expansion/ZoneActivation.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/Shelf.h"
#include "game/store/Games.h"
#include "game/tuning/MovementOptions.h"

namespace content {

void BuildStore(engine::Scene& scene, const StoreData& data, StoreScene& out) {
    engine::NavBuildSettings nav;
    nav.agentRadius = 0.35f;
    nav.cellSize = 0.15f;
    scene.Service<engine::NavigationWorld>().SetBuildSettings(nav);

    scene.Load([&](engine::Scene& s) {
        out.kit = MakeKit(data);
        Kit& kit = out.kit;
        engine::Transform& canvas = MakeCanvas(s);
        Game::MoneyManager& money = MakeMoneyManager(s, data.startMoney, &canvas);
        kit.moneyManager = &money;
        out.money = &money;
        engine::Joystick& joystick = MakeJoystick(s, canvas);
        out.joystick = &joystick;
        MakeFloorAndWalls(s, data);

        // The player joins the world first, so its volume is registered before the stations'.
        Game::Player& player = MakePlayer(s, kit, data.playerStart, data.moveSpeed, &joystick);
        out.player = &player;
        MakeCamera(s, player);

        std::vector<engine::Ref<Game::Shelf>> openShelves;
        std::vector<engine::Ref<Game::ZoneActivation>> zones;
        for (const auto& st : data.stations) {
            Game::ProductSpawner& station = MakeStation(s, kit, st, player);
            out.stations.emplace_back(&station);
            if (const ZoneData* zone = data.Zone(st.zone)) {
                zones.emplace_back(&MakeZone(s, kit, *zone, st.position, station.GetGameObject()));
                out.zoneNames.push_back(zone->name);
            }
        }
        for (const auto& sh : data.shelves) {
            Game::Shelf& shelf = MakeShelf(s, kit, sh);
            out.shelves.emplace_back(&shelf);
            const ZoneData* zone = data.Zone(sh.zone);
            if (!zone) {
                openShelves.emplace_back(&shelf);
                continue;
            }
            // Bought where the player will stock it: the zone stands on the shelf's own object,
            // so it reports the shelf when it opens.
            engine::GameObject& unit = shelf.GetTransform().Find(shelf.GetGameObject().Name() + " Unit")->GetGameObject();
            const engine::Vector3 front = shelf.GetTransform().TransformPoint({0, 0, -0.9f});
            zones.emplace_back(&MakeZone(s, kit, *zone, front, unit, &shelf.GetGameObject()));
            out.zoneNames.push_back(zone->name);
        }

        Game::Cashier& cashier = MakeRegister(s, kit, data.register_);
        out.cashier = &cashier;
        Game::Garbage& garbage = MakeGarbage(s, kit, data.garbagePosition, data.garbageCapacity);
        out.garbage = &garbage;
        Game::ClientSpawner& spawner = MakeClientSpawner(s, kit, data.clients);
        out.spawner = &spawner;
        out.zones = zones;

        // Last, so that everything it hands to the spawner exists when it wakes.
        engine::GameObject& controller = s.CreateObject("Games");
        auto* games = &controller.AddComponent<Game::Games>();
        games->_cashRegister = &cashier;
        games->_buyZones = zones;
        games->_shelves->assign(openShelves.begin(), openShelves.end());
        games->_clientSpawner = &spawner;
        games->movementOptions = player.GetComponent<Game::MovementOptions>();
        out.games = games;
    });
}

}  // namespace content
