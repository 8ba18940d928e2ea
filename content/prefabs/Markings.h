#pragma once
// Painted floor markings where the player stands to do something: a frame of lines round a
// see-through fill, hung from the object it belongs to so that it shows and hides with it.
//
//   PaintFloorMark(scene, stationObject, {2.4f, 2.4f}, markings.color, 0);
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace content {

void ReadMarkings(const DataReader& root, StoreData& d);

// A frame `size` (x by z) of lines `lineWidth` wide round a fill of the colour at `fillAlpha`
// (none at 0), centred on `localCentre` of `parent`, just above the floor and the pads on it.
engine::GameObject& PaintFloorMark(engine::Scene& scene, engine::GameObject& parent, engine::Vector2 size, engine::Color color,
                                   float fillAlpha, const engine::Vector3& localCentre = {}, float lineWidth = 0.12f);

}  // namespace content
