#pragma once
// What staff characters and their route controllers share: the route nodes of every product line
// (its loading point at the station, its unloading point at the shelf), the store's middle point,
// the line-opening flags, and the filling of a route's three-slot groups from them.
//
//   StaffRouteNodes nodes;  nodes.WayMid = &mid;  nodes.KeyBoardSpawner = ...;  nodes.kbBool = &flag;
//   static_cast<StaffRouteNodes&>(character) = nodes;   // both carry the same fields
//   static_cast<StaffRouteNodes&>(controller) = nodes;
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/flags/ShelfMirror.h"

namespace Game {

// The product lines that open during play, in no particular order; the mouse line is always open.
enum class StaffLine : int { Keyboard, Head, Phone, Laptop, Tv, Wash, Fridge };
inline constexpr std::size_t kStaffLineCount = 7;

using RouteSlots = std::vector<engine::Ref<engine::Transform>>;

struct StaffRouteNodes {
    // Unloading points, at the shelves.
    engine::Ref<engine::Transform> Mouse, KeyBoard, Head, Phone, Laptop, Tv, Wash, Fridge;
    // Loading points, at the stations.
    engine::Ref<engine::Transform> MouseSpawner, KeyBoardSpawner, HeadSpawner, PhoneSpawner, LaptopSpawner, TvSpawner,
        WashSpawner, FridgeSpawner;
    engine::Ref<engine::Transform> WayMid;
    // A line is open while its flag's IsActive is true; an unset flag keeps it closed.
    engine::Ref<KeyboardSpawnerBool> kbBool;
    engine::Ref<HeadSpawnerBool> headBool;
    engine::Ref<PhoneSpawnerBool> phoneBool;
    engine::Ref<LaptopSpawnerBool> laptopBool;
    engine::Ref<TvSpawnerBool> tvBool;
    engine::Ref<WashSpawnerBool> washBool;
    engine::Ref<FridgeSpawnerBool> fridgeBool;

    engine::Transform* LoadingPoint(StaffLine line) const;
    engine::Transform* UnloadingPoint(StaffLine line) const;
    bool IsOpen(StaffLine line) const;
};

// Puts `nodes` into the empty slots among route[first], route[first + 1], route[first + 2];
// set slots are left alone. The route must hold those slots.
void FillRouteGroup(RouteSlots& route, std::size_t first, const std::array<engine::Transform*, 3>& nodes);
// The same for a line's group (its loading point, the middle point, its unloading point), while
// the line is open. Every route asks for every line each frame: a filled group costs its three
// slot checks and nothing more.
void FillLineGroup(RouteSlots& route, std::size_t first, const StaffRouteNodes& nodes, StaffLine line);

}  // namespace Game
