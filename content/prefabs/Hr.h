#pragma once
// The staff panel: the stand on the floor (tag "Hr") that opens it when the player walks onto
// it, the panel with its three purchase lines (staff capacity, staff speed, hiring) and the
// manager that sells them, hiring the members the staff builder made. Data: "hr".
#include <span>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Panel.h"
#include "content/prefabs/Staff.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Game {
class HrManager;
class MoneyManager;
}  // namespace Game

namespace content {

struct BuiltHr {
    engine::Ref<Game::HrManager> manager;
    BuiltPanel panel;  // rows: staff capacity, staff speed, hiring
};

void ReadHr(const DataReader& root, StoreData& d);
// The stand alone, before the flags that count its visits; null when the data places none.
engine::GameObject* BuildHrStand(engine::Scene& scene, const HrData& d);
// The panel on `panels` (built hidden) and its manager, hiring `members` in their order; the
// speed line raises the Staff tier's walking speed.
BuiltHr BuildHr(engine::Scene& scene, engine::Transform& panels, const StoreData& d, Game::MoneyManager& money,
                std::span<const StaffMember> members);

}  // namespace content
