#pragma once
// Money: the balance with its on-screen text, money items, the pools carriers pay from or
// receive into, and the floating texts of a pickup. Data: "money".
#include <memory>
#include <string>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace Game {
class MoneyGenerator;
class MoneyManager;
}  // namespace Game

namespace content {

void ReadMoney(const DataReader& root, StoreData& d);

// The balance, with its on-screen text under `canvas` when there is one.
Game::MoneyManager& BuildMoneyManager(engine::Scene& scene, const MoneyData& money, engine::Transform* canvas);
std::shared_ptr<const engine::Template> MoneyTemplate(const MoneyData& money, const ModelsData& models = {});
std::shared_ptr<const engine::Template> FloatingText(const MoneyData& money, bool price);
// A carrier's pool: its own object, so that reactivating the carrier does not grow it, with the
// carrier's point to start from.
Game::MoneyGenerator& MoneyPool(engine::Scene& scene, const std::shared_ptr<const engine::Template>& money, float flightDuration,
                                const std::string& name, engine::Transform& point, const PoolData& pool);

}  // namespace content
