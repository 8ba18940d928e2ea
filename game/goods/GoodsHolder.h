#pragma once
// Base of every container of goods: carry inventories, the box, shelves, the bin, the register
// and the goods generator.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/goods/ItemMoverToTargetPosition.h"

namespace Game {

class Goods;

class GoodsHolder : public engine::Component {
public:
    const ItemMoverToTargetPosition& Mover() const { return _mover; }

    virtual bool TryAddGoods(Goods* goods) = 0;
    virtual bool IsFull() const = 0;
    virtual void SetGoodsPosition(Goods& goods) = 0;
    virtual void Move(Goods& goods, const engine::Vector3& targetPosition) = 0;

    ItemMoverToTargetPosition _mover;  // authored per holder

protected:
    GoodsHolder() = default;
};

}  // namespace Game
