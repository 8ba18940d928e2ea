/*
 * Keeps a set of spots stocked on a timer and passes the stock to a player standing in the
 * trigger. Production finds a free spot, records the product there, starts its flight and then
 * resets the timer, raising Filled if no spot is left. The search leaves its result in
 * _currentPoint, which the flight reads, so it has to come before SetGoodsPosition. A job started
 * on entry and stopped on exit empties the spots, and each clearing is passed on as Taken.
 */
#include "game/production/GoodsGenerator.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/goods/Carrier.h"
#include "game/goods/Item.h"

namespace Game {

void GoodsGenerator::OnEnable() {
    for (const auto& ref : _spawnPoints)
        if (GoodsTargetPoint* point = ref.Get()) point->Cleared.Subscribe(this, &GoodsGenerator::OnPointCleared);
}

void GoodsGenerator::OnDisable() {
    for (const auto& ref : _spawnPoints)
        if (GoodsTargetPoint* point = ref.Get()) point->Cleared.Unsubscribe(this, &GoodsGenerator::OnPointCleared);
}

void GoodsGenerator::OnPointCleared() { Taken.Raise(); }

void GoodsGenerator::Update() {
    // A full generator keeps its timer where it stands until a spot is cleared.
    if (IsFull()) return;
    // Occupied resets the timer before this frame's delta is added, so overshoot is dropped: with
    // an interval of 2, a timer at 2.03 restarts at one frame's delta. A failed attempt resets
    // nothing and is tried again next frame.
    if (_expiredTime >= _timeBetweenSpawn) {
        if (_prefab)
            TryAddGoods(*_prefab);
        else
            ReportMissing("_prefab");
    }
    _expiredTime += GetTime().DeltaTime();
}

GoodsTargetPoint* GoodsGenerator::FindFreePoint() {
    for (const auto& ref : _spawnPoints) {
        GoodsTargetPoint* point = ref.Get();
        if (!point) continue;
        _currentPoint = point;
        if (point->IsEmpty()) return point;
    }
    return nullptr;
}

void GoodsGenerator::Occupied() {
    _expiredTime = 0;
    if (IsFull()) Filled.Raise();
}

bool GoodsGenerator::TryAddGoods(const engine::Template& prefab) {
    GoodsTargetPoint* point = FindFreePoint();
    if (!point) return false;
    if (!_startSpawnPoint) {
        ReportMissing("_startSpawnPoint");
        return false;
    }
    // The spot is recorded as taken before the flight starts, so a product in the air already
    // holds its place.
    Goods* goods = SpawnItem(prefab, *point);
    SetGoodsPosition(*goods);
    Occupied();
    return true;
}

bool GoodsGenerator::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    GoodsTargetPoint* point = FindFreePoint();
    if (!point) return false;
    goods->GetTransform().SetParent(&point->GetTransform(), true);
    point->Add(goods);
    SetGoodsPosition(*goods);
    Occupied();
    return true;
}

bool GoodsGenerator::IsFull() const {
    std::size_t points = 0, occupied = 0;
    for (const auto& ref : _spawnPoints) {
        const GoodsTargetPoint* point = ref.Get();
        if (!point) continue;  // a spot destroyed with its part of the scene no longer counts
        ++points;
        if (!point->IsEmpty()) ++occupied;
    }
    // With no live spots 0 equals 0, which keeps Update from producing.
    return occupied == points;
}

void GoodsGenerator::SetGoodsPosition(Goods& goods) {
    if (GoodsTargetPoint* point = _currentPoint.Get()) Move(goods, point->Position());
}

void GoodsGenerator::Move(Goods& goods, const engine::Vector3& targetPosition) {
    Mover().MoveInGlobalPosition(&goods, targetPosition);
}

Goods* GoodsGenerator::SpawnItem(const engine::Template& prefab, GoodsTargetPoint& point) {
    // The fallback serves direct calls only; TryAddGoods has already refused a missing start
    // point.
    const engine::Vector3 start = _startSpawnPoint ? _startSpawnPoint->Position() : GetTransform().Position();
    engine::GameObject& copy = prefab.Instantiate(GetScene(), start, engine::Quaternion::Identity);
    Goods* goods = copy.GetComponent<Goods>();
    if (!goods) {
        // Removed before throwing, or the copy would stay in the scene; the spot has not been
        // touched yet.
        GetScene().Destroy(copy);
        throw engine::ArgumentError("template");
    }
    copy.GetTransform().SetParent(&point.GetTransform(), true);
    point.Add(goods);
    return goods;
}

void GoodsGenerator::OnTriggerEnter(engine::Collider& other) {
    // Only the player is served here, not the staff.
    Carrier* player = CarriersOn(other)[CarrierKind::Player];
    if (!player) return;
    _fillInventoryJob = StartJob(FillInventory(engine::Ref<Inventory>(static_cast<Inventory*>(player->Stack()))));
    Entered.Raise();
}

void GoodsGenerator::OnTriggerExit(engine::Collider& other) {
    if (!CarriersOn(other)[CarrierKind::Player]) return;
    StopJob(_fillInventoryJob);
    Exited.Raise();
}

engine::Job GoodsGenerator::FillInventory(engine::Ref<Inventory> inventory) {
    for (;;) {
        for (std::size_t i = 0; i < _spawnPoints.size(); ++i) {
            // Resolved again for each spot, because the carrier can disappear during a wait.
            Inventory* stack = inventory.Get();
            if (!stack) co_return;  // the carrier is gone
            GoodsTargetPoint* point = _spawnPoints[i].Get();
            if (!point || point->IsEmpty()) continue;
            Goods* goods = point->Model();
            // A goods still in flight waits for the next pass.
            if (!goods->IsPlaced() || !stack->TryAddGoods(goods)) continue;
            // Only after the stack has accepted; a refused product stays on its spot for the next
            // pass.
            point->Clear();
            co_await engine::WaitForSeconds{Mover().DelayBetweenGoodsMove()};
        }
        // Without this wait a pass that hands nothing over would loop forever inside one frame.
        co_await engine::NextFrame{};
    }
}

}  // namespace Game
