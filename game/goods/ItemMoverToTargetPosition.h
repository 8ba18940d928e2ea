#pragma once
// The timed flight every holder uses: tween the item to its slot, and mark it placed when the
// flight time has passed (an async wait that never touches an item destroyed meanwhile).
#include "engine/core/Ref.h"
#include "engine/jobs/AsyncScheduler.h"
#include "engine/jobs/Cancellation.h"
#include "engine/math/Vector3.h"

namespace Game {

class Item;

class ItemMoverToTargetPosition {
public:
    float Duration() const { return _duration; }
    float DelayBetweenGoodsMove() const { return _delayBetweenGoodsMove; }

    void MoveInLocalPosition(Item* item, const engine::Vector3& targetPosition) const;
    void MoveInGlobalPosition(Item* item, const engine::Vector3& targetPosition) const;
    void PlaceItem(Item& item) const;
    engine::Async WaitBeforePlaceItem(engine::Ref<Item> item, engine::CancellationToken cancellationToken) const;
    void TakeItem(Item& item) const;
    // Throws ArgumentError("item") for a missing item.
    static void Validate(const Item* item);

    // Authored per holder.
    float _duration = 0.15f;
    float _delayBetweenGoodsMove = 0.1f;
};

}  // namespace Game
