#include "game/staff/StaffRoute.h"

namespace Game {

engine::Transform* StaffRouteNodes::LoadingPoint(StaffLine line) const {
    const engine::Ref<engine::Transform>* points[] = {&KeyBoardSpawner, &HeadSpawner, &PhoneSpawner, &LaptopSpawner,
                                                      &TvSpawner,       &WashSpawner, &FridgeSpawner};
    return points[std::size_t(line)]->Get();
}

engine::Transform* StaffRouteNodes::UnloadingPoint(StaffLine line) const {
    const engine::Ref<engine::Transform>* points[] = {&KeyBoard, &Head, &Phone, &Laptop, &Tv, &Wash, &Fridge};
    return points[std::size_t(line)]->Get();
}

bool StaffRouteNodes::IsOpen(StaffLine line) const {
    const ShelfMirror* flags[] = {kbBool.Get(), headBool.Get(), phoneBool.Get(), laptopBool.Get(),
                                  tvBool.Get(), washBool.Get(), fridgeBool.Get()};
    const ShelfMirror* flag = flags[std::size_t(line)];
    return flag && flag->IsActive;
}

void FillRouteGroup(RouteSlots& route, std::size_t first, const std::array<engine::Transform*, 3>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        engine::Ref<engine::Transform>& slot = route[first + i];
        if (!slot) slot = nodes[i];
    }
}

}  // namespace Game
