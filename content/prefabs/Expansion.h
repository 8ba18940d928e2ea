#pragma once
// Zones: a price square that, once bought, switches on what it opens, with its marker, sign,
// sound and effects. Data: "zones" (read before the stations and shelves that name them) and
// "expansion".
#include <memory>
#include <string>
#include <string_view>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Vector3.h"

namespace Game {
class ZoneActivation;
}

namespace content {

void ReadExpansion(const DataReader& root, StoreData& d);
std::shared_ptr<const engine::Template> Burst(const std::string& name, const BurstData& burst);
// A zone at `at` that switches `opens` on when bought; its own object is `zoneObject` when given
// (a shelf behind a zone stands on the zone's object, so the zone reports it when it opens).
// `icon` is the sprite of what it unlocks, shown on its badge.
Game::ZoneActivation& BuildZone(engine::Scene& scene, const Kit& kit, const ExpansionData& look, const ZoneData& zone,
                                const engine::Vector3& at, engine::GameObject& opens, engine::GameObject* zoneObject = nullptr,
                                std::string_view icon = {});

}  // namespace content
