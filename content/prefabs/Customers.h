#pragma once
// Shoppers: one client template per look, and the spawner with its pool and exit points.
// Data: "clients".
#include <memory>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace Game {
class ClientSpawner;
}

namespace content {

void ReadCustomers(const DataReader& root, StoreData& d);
std::shared_ptr<const engine::Template> ClientTemplate(const Kit& kit, const MoneyData& money, const ClientLook& look,
                                                       const ClientsData& clients);
Game::ClientSpawner& BuildClientSpawner(engine::Scene& scene, const Kit& kit, const MoneyData& money, const ClientsData& clients);

}  // namespace content
