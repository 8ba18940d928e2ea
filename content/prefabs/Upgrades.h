#pragma once
// The player upgrades: the stand on the floor (tag "Upgrade") that opens the panel when the
// player walks onto it, the panel with its three purchase lines (capacity, speed, income) and
// the manager that sells them. Data: "upgrades".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Panel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Game {
class MoneyManager;
class MovementOptions;
class UpgradeManager;
}  // namespace Game

namespace content {

struct BuiltUpgrades {
    engine::Ref<Game::UpgradeManager> manager;
    BuiltPanel panel;                       // rows: capacity, speed, income
    engine::Ref<engine::GameObject> stand;  // empty when the data places none
};

void ReadUpgrades(const DataReader& root, StoreData& d);
BuiltUpgrades BuildUpgrades(engine::Scene& scene, engine::Transform& panels, const StoreData& d, Game::MoneyManager& money,
                            Game::MovementOptions& walking);

}  // namespace content
