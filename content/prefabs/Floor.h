#pragma once
// The room: floor, walls and furniture, solid for characters and obstacles for the navigation
// mesh. Data: "floor", read first, since every position is checked against it.
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"

namespace content {

void ReadFloor(const DataReader& root, StoreData& d);
void BuildFloor(engine::Scene& scene, const FloorData& floor, const ModelsData& models = {});

}  // namespace content
