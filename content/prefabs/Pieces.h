#pragma once
// Small pieces every builder uses: a child object, a solid box, a trigger box, a stand that opens
// a panel, and the check that a position lies on the floor.
#include <string>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace content {

engine::GameObject& Child(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                          const engine::Vector3& localPosition = {});
// A solid box characters are kept out of and agents walk around.
engine::GameObject& Solid(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                          const engine::Vector3& localCenter, const engine::Vector3& size, const engine::Color& color);
engine::BoxCollider& TriggerBox(engine::GameObject& o, const engine::Vector3& center, const engine::Vector3& size);
// A stand the player walks onto to open a panel: a square trigger on the floor in `color` with a
// lighter inset, tagged `tag`, its `label` over it facing the camera.
struct StandLook {
    float size = 2.2f;
    engine::Color color{};
    std::string label;
    int labelFontSize = 40;
};
engine::GameObject& BuildStand(engine::Scene& scene, const std::string& name, const std::string& tag, const engine::Vector3& at,
                               const StandLook& look);

// Every place and size in the data lies within this; the floor's own sides are smaller still.
constexpr float kMaxCoordinate = 100;
// How far below and above the floor's top a placed object may stand.
constexpr float kMinPlaceHeight = -1, kMaxPlaceHeight = 10;
void CheckOnFloor(const DataReader& r, const char* key, const engine::Vector3& p, const FloorData& floor);
// A place that must lie on the floor, read and checked.
engine::Vector3 ReadPlace(const DataReader& r, const char* key, const FloorData& floor);
// Stations, and shelves, a store may list: eight lines with room to spare.
constexpr std::size_t kMaxLinePlaces = 64;
// Where a line's station or shelf stands: its product type, a place on the floor and the zone it
// stands behind (empty: open from the start).
struct LinePlace {
    Game::ItemType type;
    engine::Vector3 position;
    std::string zone;
};
LinePlace ReadLinePlace(const DataReader& r, const StoreData& d);
// A data file's zone reference: empty when the entry has none, the name of a listed zone otherwise.
std::string ZoneRef(const DataReader& r, const StoreData& d);
// A data file's product type that "products" lists.
Game::ItemType ProductRef(const DataReader& r, const StoreData& d);
// Any product type, by the name the game gives it.
Game::ItemType TypeOf(const DataReader& r, const char* key);

}  // namespace content
