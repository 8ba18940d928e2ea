#pragma once
// A production point with a visible stock: one product per spawn spot, made at a start point
// and flown to the first free spot at a fixed interval, and handed to the player's stack while
// the player stands in the generator's volume.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/IInteractionArea.h"
#include "game/goods/Inventory.h"
#include "game/goods/TargetPoint.h"

namespace Game {

class GoodsGenerator : public GoodsHolder, public IInteractionArea {
public:
    // Entered and Exited (from IInteractionArea) report the player stepping in and out.
    engine::Event<> Filled;  // every spot is occupied after a production
    engine::Event<> Taken;   // a spot has been cleared

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Produces one product of `prefab` into the first free spot; false when every spot is taken.
    bool TryAddGoods(const engine::Template& prefab);
    // An existing goods takes the first free spot the same way, flying there from where it is.
    // Throws ArgumentError("goods") for a missing goods.
    bool TryAddGoods(Goods* goods) override;
    // True for an empty spot list.
    bool IsFull() const override;
    // Flies the goods to the spot last examined.
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    // A copy of the template at the start point, unrotated, under the spot's node and recorded
    // as its occupant. Throws ArgumentError("template") when the copy carries no Goods.
    Goods* SpawnItem(const engine::Template& prefab, GoodsTargetPoint& point);

    // Hands placed goods to the stack, spot by spot, until stopped.
    engine::Job FillInventory(engine::Ref<Inventory> inventory);

    float ExpiredTime() const { return _expiredTime; }
    GoodsTargetPoint* CurrentPoint() const { return _currentPoint.Get(); }

    // Scene-authored.
    std::shared_ptr<const engine::Template> _prefab;
    float _timeBetweenSpawn = 0;  // seconds, not negative
    std::vector<engine::Ref<GoodsTargetPoint>> _spawnPoints;
    engine::Ref<engine::Transform> _startSpawnPoint;

private:
    // The first free spot in list order, left in _currentPoint; null when none.
    GoodsTargetPoint* FindFreePoint();
    void Occupied();
    void OnPointCleared();

    float _expiredTime = 0;
    engine::JobHandle _fillInventoryJob;
    engine::Ref<GoodsTargetPoint> _currentPoint;
};

}  // namespace Game
