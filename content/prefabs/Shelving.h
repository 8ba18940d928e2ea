#pragma once
// Shelves, which carriers fill with one line's goods and clients take from, and the garbage
// bin. Data: "shelves" (after "products" and "zones"), "shelving", "garbage".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Game {
class Garbage;
class Shelf;
}  // namespace Game

namespace content {

struct BuiltShelf {
    Game::Shelf& shelf;
    engine::GameObject& unit;  // the body and holder, switched on when the shelf opens
};

void ReadShelving(const DataReader& root, StoreData& d);
BuiltShelf BuildShelf(engine::Scene& scene, const Kit& kit, const ShelfData& shelf, const ShelvingData& look);
Game::Garbage& BuildGarbage(engine::Scene& scene, const Kit& kit, const GarbageData& garbage);

}  // namespace content
