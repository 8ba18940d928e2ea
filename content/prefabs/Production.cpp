/*
 * Reads the list of stations and builds each as a trigger with a pad and a machine behind it.
 * ReadProduction resolves types and zones through ReadLinePlace and keeps station names unique,
 * since the name becomes the scene object's name. BuildStation then lets the product line add its
 * own kind of spawner and links it to the player's stack, which must be complete by then.
 */
#include "content/prefabs/Production.h"

#include <set>
#include <string>

#include "content/ProductLines.h"
#include "content/prefabs/Models.h"
#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Visual.h"
#include "game/production/ProductSpawner.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

void ReadProduction(const DataReader& root, StoreData& d) {
    std::set<std::string> names;
    for (const auto& s : root.Items("stations", 1, kMaxLinePlaces)) {
        LinePlace place = ReadLinePlace(s, d);
        // The last, empty field is the name, filled in on the next line because StationName needs
        // the station itself.
        StationData& station = d.stations.emplace_back(StationData{place.type, place.position, std::move(place.zone), {}});
        station.name = s.String("name", "");
        // Two stations of one line need names of their own: the name is the object's.
        const std::string name = StationName(station);
        // Blames the key the author can correct: "name" if the entry has one, otherwise "type",
        // from which the clash arose.
        if (!names.insert(name).second)
            s.Fail(s.Has("name") ? "name" : "type", "the station name \"" + name + "\" is used twice (give one a \"name\")");
    }
    const DataReader production = root.Child("production");
    d.production.machineColor = production.Colour("machineColor");
    d.production.padColor = production.Colour("padColor");
}

Game::ProductSpawner& BuildStation(engine::Scene& scene, const Kit& kit, const StationData& data, const ProductionData& look,
                                   Game::Inventory& playerStack) {
    const ProductLine& line = LineOf(data.type);
    GameObject& o = scene.CreateObject(StationName(data));
    o.SetTag(std::string(line.stationTag));
    o.GetTransform().SetPosition(data.position);
    // The same 2.2 square as the pad, so standing on the pad means standing in the trigger.
    TriggerBox(o, {0, 1, 0}, {2.2f, 2, 2.2f});
    Game::ProductSpawner& station = line.addStation(o, playerStack);
    station._selectedItemType = data.type;
    // The kit must hold goods for this type, as the result is dereferenced.
    station.spawnPrefab = *kit.Goods(data.type);
    station.spawnParent = playerStack._itemsHolder;

    GameObject& pad = Child(scene, "Pad", o, {0, 0.02f, 0});
    station.indicatorImage = &pad.AddComponent<engine::Image>("station_pad");
    pad.AddComponent<engine::Visual>(engine::VisualShape::Box, Vector3{2.2f, 0.04f, 2.2f}, look.padColor).castsShadow = false;
    // Its centre at 0.7 is half its height, so it rests on the floor. Its front face at z 1.2
    // stays 0.1 clear of the pad's edge at 1.1.
    GameObject& machine = Solid(scene, "Machine", &o, {0, 0.7f, 1.6f}, {1.8f, 1.4f, 0.8f}, look.machineColor);
    // Facing the pad in front (-z), its product in the hopper and on its front.
    const ProductData* product = nullptr;
    for (const auto& p : kit.products)
        if (p.type == data.type) product = &p;
    // A type missing from the kit's products still gets a machine, just without a product shown on
    // it.
    std::shared_ptr<const engine::VisualModel> shown = product ? line.model(product->size, product->color, kit.models) : nullptr;
    ShowModel(machine, Turned(*StationModel(look.machineColor, shown.get(), product ? product->size : Vector3{}, kit.models), 180), 1.4f);
    return station;
}

}  // namespace content
