#pragma once
// Hireable staff: one worker per tier in "staff.members" (switched off until hired), each with
// its carry stack and carrier component, its route point and route controller, and its own copy
// of the route nodes (station, middle and shelf points, the overflow point); the line flags the
// routes read, one per shelf of a line that opens later; and every station's slot for the tier.
// Data: "staff".
#include <span>
#include <vector>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/goods/Carrier.h"

namespace Game {
class CarryInventory;
class PointStaffControllerBase;
class ProductSpawner;
class Shelf;
class StaffCharacterBase;
}  // namespace Game

namespace content {

struct StaffMember {
    Game::CarrierKind tier = Game::CarrierKind::Staff;
    engine::Ref<engine::GameObject> member;  // switched on when hired
    engine::Ref<Game::StaffCharacterBase> character;
    engine::Ref<Game::PointStaffControllerBase> route;  // on the route point's own object
    engine::Ref<Game::CarryInventory> stack;
};

// A shelf as the routes see it: `unit` is switched on when its line opens.
struct StaffShelf {
    Game::Shelf* shelf;
    engine::GameObject* unit;
};

void ReadStaff(const DataReader& root, StoreData& d);
// The members in hiring order. `stations` and `shelves` are every one the store has, open or not.
// `lineFlags` holds the shelf mirrors of every line (the flags step's object; may be null).
std::vector<StaffMember> BuildStaff(engine::Scene& scene, const Kit& kit, const StaffData& data,
                                    std::span<Game::ProductSpawner* const> stations, std::span<const StaffShelf> shelves,
                                    const engine::GameObject* lineFlags);

}  // namespace content
