#pragma once
// The garbage bin: whoever carries goods and stands in its volume loses them from the top of the
// stack, one at a time, whatever their type. Each taken goods is destroyed at once; the bin
// takes R x C goods over the whole game and then nothing more.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/IInteractionArea.h"
#include "game/goods/Inventory.h"
#include "game/goods/ItemHolderOptions.h"
#include "game/shelving/CarrierTransfer.h"

namespace Game {

class Garbage : public GoodsHolder, public IInteractionArea {
public:
    bool IsEmpty() const { return _goods.empty(); }
    int GoodsCount() const { return static_cast<int>(_goods.size()); }

    // Throws ArgumentError("goods") for a missing goods.
    bool TryAddGoods(Goods* goods) override;
    bool IsFull() const override;
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Takes goods of any type from the top of a carrier's stack; the same job for every
    // carrier kind.
    engine::Job FillShelf(engine::Ref<CarryInventory> inventory);

    // Scene-authored.
    ItemHolderOptions _options;  // R x C is the bin's lifetime limit
    engine::Ref<engine::Transform> _holder;

private:
    int Limit() const { return _options.RowNumber() * _options.ColumnNumber(); }

    // One entry per goods ever taken; they are destroyed, the entries only count.
    std::vector<engine::Ref<Goods>> _goods;
    engine::Vector3 _lastSlot{};  // the previous goods is gone, so its slot is kept here
    CarrierTransfer _fillShelfJobs;  // the job last started for each carrier kind
};

}  // namespace Game
