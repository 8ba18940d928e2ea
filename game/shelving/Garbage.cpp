#include "game/shelving/Garbage.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/goods/Item.h"

namespace Game {

bool Garbage::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    SetGoodsPosition(*goods);
    _goods.emplace_back(goods);
    return true;
}

bool Garbage::IsFull() const { return GoodsCount() >= Limit(); }

void Garbage::SetGoodsPosition(Goods& goods) {
    const int n = GoodsCount();
    if (n >= Limit()) return;
    goods.GetTransform().SetParent(_holder.Get(), true);
    const engine::Transform* start = _options.StartItemPoint();
    const engine::Vector3 startPosition = start ? start->LocalPosition() : engine::Vector3{};
    // Within R x C the layered rule is the plain row-and-column walk.
    _lastSlot = _options.NextSlot(n, _lastSlot, startPosition);
    Move(goods, _lastSlot);
    // Gone at the end of this frame, before anything is drawn.
    GetScene().Destroy(goods.GetGameObject());
}

void Garbage::Move(Goods& goods, const engine::Vector3& targetPosition) {
    Mover().MoveInLocalPosition(&goods, targetPosition);
    goods.AddToShelf(Mover().Duration());
}

void Garbage::OnTriggerEnter(engine::Collider& other) {
    // No type check: an empty-handed carrier starts a job as well.
    _fillShelfJobs.Enter(
        *this, other, Entered, [](const CarryInventory*) { return true; },
        [this](CarryInventory* stack) { return FillShelf(stack); });
}

void Garbage::OnTriggerExit(engine::Collider& other) { _fillShelfJobs.Exit(*this, other, Exited); }

engine::Job Garbage::FillShelf(engine::Ref<CarryInventory> inventory) {
    return CarrierTransfer::Take(*this, inventory, std::nullopt);
}

}  // namespace Game
