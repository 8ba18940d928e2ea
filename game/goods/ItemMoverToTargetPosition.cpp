#include "game/goods/ItemMoverToTargetPosition.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/goods/Item.h"

namespace Game {

void ItemMoverToTargetPosition::Validate(const Item* item) {
    if (!item) throw engine::ArgumentError("item");
}

void ItemMoverToTargetPosition::MoveInLocalPosition(Item* item, const engine::Vector3& targetPosition) const {
    Validate(item);
    item->Take();
    engine::Tweens::LocalMove(item->GetTransform(), targetPosition, _duration);
    PlaceItem(*item);
}

void ItemMoverToTargetPosition::MoveInGlobalPosition(Item* item, const engine::Vector3& targetPosition) const {
    Validate(item);
    item->Take();
    engine::Tweens::Move(item->GetTransform(), targetPosition, _duration);
    PlaceItem(*item);
}

void ItemMoverToTargetPosition::PlaceItem(Item& item) const {
    // One source per wait; nobody cancels it, but the wait keeps the usual cancellable form.
    engine::CancellationTokenSource source;
    WaitBeforePlaceItem(engine::Ref<Item>(&item), source.Token());
}

engine::Async ItemMoverToTargetPosition::WaitBeforePlaceItem(engine::Ref<Item> item, engine::CancellationToken cancellationToken) const {
    if (!item) co_return;
    // Read now: the wait lasts the duration at its start, and `this` may be gone by the end.
    const float duration = _duration;
    co_await item->GetScene().Async().Delay(duration, cancellationToken, item.GetHandle());
    if (Item* placed = item.Get()) placed->Place();
}

void ItemMoverToTargetPosition::TakeItem(Item& item) const { item.Take(); }

}  // namespace Game
