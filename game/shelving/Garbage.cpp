#include "game/shelving/Garbage.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/checkout/Player.h"
#include "game/checkout/StaffCarriers.h"
#include "game/goods/Item.h"

namespace Game {

namespace {

template <class Stack>
engine::Job EmptyCarrier(Garbage& bin, engine::Ref<Stack> inventory) {
    for (;;) {
        if (bin.IsFull()) co_return;
        Stack* stack = inventory.Get();
        if (!stack) co_return;  // the carrier is gone
        if (Goods* goods = stack->GetGoods()) {
            bin.TryAddGoods(goods);
            co_await engine::WaitForSeconds{bin.Mover().DelayBetweenGoodsMove()};
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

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
    if (Player* player = other.GetComponent<Player>()) {
        _fillShelfJob = StartJob(FillShelf(player->Inventory()));
        Entered.Raise();
    }
    if (Player1* staff = other.GetComponent<Player1>()) {
        _fillShelfJobStaff = StartJob(FillShelfStaff(staff->Inventory1()));
        Entered.Raise();
    }
    if (Player2* staff = other.GetComponent<Player2>()) {
        _fillShelfJobStaffJr = StartJob(FillShelfStaffJr(staff->Inventory2()));
        Entered.Raise();
    }
    if (Player3* staff = other.GetComponent<Player3>()) {
        _fillShelfJobStaffMid = StartJob(FillShelfStaffMid(staff->Inventory3()));
        Entered.Raise();
    }
}

void Garbage::OnTriggerExit(engine::Collider& other) {
    if (other.GetComponent<Player>()) {
        StopJob(_fillShelfJob);
        Exited.Raise();
    }
    if (other.GetComponent<Player1>()) {
        StopJob(_fillShelfJobStaff);
        Exited.Raise();
    }
    if (other.GetComponent<Player2>()) {
        StopJob(_fillShelfJobStaffJr);
        Exited.Raise();
    }
    if (other.GetComponent<Player3>()) {
        StopJob(_fillShelfJobStaffMid);
        Exited.Raise();
    }
}

engine::Job Garbage::FillShelf(engine::Ref<Inventory> inventory) { return EmptyCarrier(*this, inventory); }
engine::Job Garbage::FillShelfStaff(engine::Ref<Inventory1> inventory1) { return EmptyCarrier(*this, inventory1); }
engine::Job Garbage::FillShelfStaffJr(engine::Ref<Inventory2> inventory2) { return EmptyCarrier(*this, inventory2); }
engine::Job Garbage::FillShelfStaffMid(engine::Ref<Inventory3> inventory3) { return EmptyCarrier(*this, inventory3); }

}  // namespace Game
