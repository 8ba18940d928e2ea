#pragma once
// Product stations: a volume that feeds the carry stack of whoever stands in it, with its pad
// and machine. Data: "stations" (after "products" and "zones", which they name) and
// "production".
#include "content/DataReader.h"
#include "content/ProductLines.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/Scene.h"

namespace content {

void ReadProduction(const DataReader& root, StoreData& d);
// The station of `station.type`'s line, feeding `playerStack`.
Game::ProductSpawner& BuildStation(engine::Scene& scene, const Kit& kit, const StationData& station,
                                   const ProductionData& look, Game::Inventory& playerStack);

}  // namespace content
