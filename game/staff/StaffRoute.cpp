/*
 * Maps a product line to its scene nodes and its open flag, and fills route slots from them in
 * threes. Only empty slots are written, so entries set in the scene or by an earlier call stay,
 * and the fill can be repeated each frame.
 */
#include "game/staff/StaffRoute.h"

namespace Game {

engine::Transform* StaffRouteNodes::LoadingPoint(StaffLine line) const {
    // Indexed by the enum's value, so the order must match StaffLine; a new line needs an entry
    // here, in UnloadingPoint and in IsOpen.
    const engine::Ref<engine::Transform>* points[] = {&KeyBoardSpawner, &HeadSpawner, &PhoneSpawner, &LaptopSpawner,
                                                      &TvSpawner,       &WashSpawner, &FridgeSpawner};
    return points[std::size_t(line)]->Get();
}

engine::Transform* StaffRouteNodes::UnloadingPoint(StaffLine line) const {
    const engine::Ref<engine::Transform>* points[] = {&KeyBoard, &Head, &Phone, &Laptop, &Tv, &Wash, &Fridge};
    return points[std::size_t(line)]->Get();
}

bool StaffRouteNodes::IsOpen(StaffLine line) const {
    // Only the asked line's flag is looked up: every worker asks for every line each frame.
    const ShelfMirror* flag = nullptr;
    switch (line) {
        case StaffLine::Keyboard: flag = kbBool.Get(); break;
        case StaffLine::Head: flag = headBool.Get(); break;
        case StaffLine::Phone: flag = phoneBool.Get(); break;
        case StaffLine::Laptop: flag = laptopBool.Get(); break;
        case StaffLine::Tv: flag = tvBool.Get(); break;
        case StaffLine::Wash: flag = washBool.Get(); break;
        case StaffLine::Fridge: flag = fridgeBool.Get(); break;
    }
    // A line without a flag counts as closed.
    return flag && flag->IsActive;
}

void FillRouteGroup(RouteSlots& route, std::size_t first, const std::array<engine::Transform*, 3>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // There is no bounds check: the route must already hold at least first + 3 slots, which
        // the callers ensure by resizing.
        engine::Ref<engine::Transform>& slot = route[first + i];
        if (!slot) slot = nodes[i];
    }
}

void FillLineGroup(RouteSlots& route, std::size_t first, const StaffRouteNodes& nodes, StaffLine line) {
    // A complete group returns before its flag is read, and a line that closes later keeps its
    // slots.
    if (route[first] && route[first + 1] && route[first + 2]) return;
    if (nodes.IsOpen(line))
        FillRouteGroup(route, first, {nodes.LoadingPoint(line), nodes.WayMid.Get(), nodes.UnloadingPoint(line)});
}

}  // namespace Game
