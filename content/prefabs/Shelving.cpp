/*
 * Reads the shelf and garbage entries of the store data and builds the scene objects for them.
 * ReadShelving runs first and fills StoreData; BuildShelf then makes one shelf from one ShelfData,
 * and BuildGarbage makes the bin. Both builders put the trigger volume and the game component on a
 * root object and hand the component a child holder, so the visible model stays separate from the
 * logic.
 */
#include "content/prefabs/Shelving.h"

#include <algorithm>
#include <string>

#include "content/ProductLines.h"
#include "content/prefabs/Models.h"
#include "content/prefabs/Pieces.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "game/goods/HingePose.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/GarbageAnim.h"
#include "game/shelving/Shelf.h"

namespace content {

using engine::GameObject;

namespace {
constexpr float kWaitPointSpacing = 1.1f;  // along the shelf's front
}  // namespace

void ReadShelving(const DataReader& root, StoreData& d) {
    for (const auto& s : root.Items("shelves", 1, kMaxLinePlaces)) {
        LinePlace place = ReadLinePlace(s, d);
        ShelfData sd;
        sd.type = place.type;
        sd.position = place.position;
        sd.zone = std::move(place.zone);
        sd.rotationY = s.Number("rotationY", -360, 360, 0);
        sd.slots = s.Int("slots", 1, 24);
        sd.waitPoints = s.Int("waitPoints", 1, 32);
        d.shelves.push_back(sd);
    }
    // An empty zone means open from the start. Calling front() relies on the lower bound of 1
    // given to Items above.
    if (d.shelves.front().zone.size()) root.Fail("shelves[0].zone", "the first shelf must be open from the start");
    d.shelving.color = root.Child("shelving").Colour("color");

    const DataReader garbage = root.Child("garbage");
    d.garbage.position = ReadPlace(garbage, "position", d.floor);
    d.garbage.capacity = garbage.Int("capacity", 1, 10000);
    d.garbage.color = garbage.Colour("color");
}

namespace {
}  // namespace

BuiltShelf BuildShelf(engine::Scene& scene, const Kit& kit, const ShelfData& data, const ShelvingData& look) {
    const ProductLine& line = LineOf(data.type);
    GameObject& o = scene.CreateObject(std::string(Game::ItemTypeName(data.type)) + "Shelf");
    o.SetTag(std::string(line.shelfTag));
    o.GetTransform().SetPosition(data.position);
    o.GetTransform().SetRotation(engine::Quaternion::Euler(0, data.rotationY, 0));
    // The volume covers the front of the shelf, where carriers stand and clients wait: a client
    // is served only after coming into it, so a line of wait points longer than the shelf
    // widens it to reach the outermost (3 points or fewer keep the shelf's own width).
    const float waitLine = kWaitPointSpacing * float(data.waitPoints - 1) + 1.6f;
    TriggerBox(o, {0, 1, -0.8f}, {std::max(3.8f, waitLine), 2, 2.4f});

    // The body and holder hang under their own child, so they can be switched off while the root
    // keeps its trigger, Shelf component and wait points.
    GameObject& unit = Child(scene, o.Name() + " Unit", o);
    GameObject& body = Solid(scene, "Body", &unit, {0, 0.6f, 0.5f}, {3.2f, 1.2f, 0.8f}, look.color);
    GameObject& holder = Child(scene, "Holder", unit, {0, 1.2f, 0.5f});

    auto& shelf = o.AddComponent<Game::Shelf>();
    shelf._holder = &holder.GetTransform();
    // Slots fill two rows, the first one taking the odd slot. With 5 slots perRow is 3: items 0 to
    // 2 stand at x -0.55, 0 and 0.55 in the front row, items 3 and 4 at -0.55 and 0 behind them.
    for (int i = 0; i < data.slots; ++i) {
        const int perRow = (data.slots + 1) / 2;
        const float x = (float(i % perRow) - float(perRow - 1) * 0.5f) * 0.55f;
        const float z = i < perRow ? -0.15f : 0.15f;
        shelf._options._predefinedItemPositions.push_back({x, 0, z});
    }
    // The model is built from the slot positions, so this has to follow the loop that fills them.
    ShowModel(body, ShelfModel({3.2f, 1.2f, 0.8f}, look.color, shelf._options._predefinedItemPositions, kit.models), 1.2f);
    // The points are centred on the shelf with the spacing that also sizes the trigger. Four
    // points stand at x -1.65, -0.55, 0.55 and 1.65, while the volume is 4.9 wide.
    for (int i = 0; i < data.waitPoints; ++i) {
        const float x = (float(i) - float(data.waitPoints - 1) * 0.5f) * kWaitPointSpacing;
        GameObject& point = Child(scene, "WaitPoint " + std::to_string(i), o, {x, 0, -1.4f});
        shelf._clientWaitPoints.emplace_back(&point.AddComponent<Game::ClientTargetPoint>());
    }
    shelf._prefab = kit.Goods(data.type);
    shelf._icon = std::string(line.icon);
    shelf._requiredItemType = data.type;
    return {shelf, unit};
}

Game::Garbage& BuildGarbage(engine::Scene& scene, const Kit& kit, const GarbageData& data) {
    GameObject& o = scene.CreateObject("Garbage");
    o.GetTransform().SetPosition(data.position);
    TriggerBox(o, {0, 1, 0}, {2, 2, 2});
    GameObject& bin = Solid(scene, "Bin", &o, {0, 0.45f, 0.6f}, {0.8f, 0.9f, 0.8f}, data.color);
    ShowModel(bin, BinModel({0.8f, 0.9f, 0.8f}, data.color, kit.models), 0.9f);
    GameObject& holder = Child(scene, "Holder", o, {0, 0.9f, 0.6f});
    auto& garbage = o.AddComponent<Game::Garbage>();
    garbage._holder = &holder.GetTransform();
    // With one column and one layer, the row count alone carries the capacity.
    garbage._options._rowNumber = data.capacity;
    garbage._options._columnNumber = 1;
    garbage._options._layersNumber = 1;
    garbage._options._startItemPoint = &holder.GetTransform();
    // GarbageAnim and HingePose both refer to this one animator, so it is added before them.
    auto& animator = o.AddComponent<engine::Animator>(kit.lidAnimator);
    o.AddComponent<Game::GarbageAnim>().animator = &animator;
    auto& lid = o.AddComponent<Game::HingePose>();
    lid._animator = &animator;
    lid._visual = bin.GetComponent<engine::Visual>();
    lid._hinges = {{"Lid", {1, 0, 0}, 1}};
    lid._states = {{"Shut", 0, false}, {"Opened", -100, false}};
    return garbage;
}

}  // namespace content
