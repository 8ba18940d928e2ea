#include "game/shelving/Shelf.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/checkout/Player.h"
#include "game/checkout/StaffCarriers.h"
#include "game/customers/Client.h"
#include "game/goods/Item.h"

namespace Game {

namespace {

// The four carrier jobs differ only in the kind of stack they take from.
template <class Stack>
engine::Job TakeFromCarrier(Shelf& shelf, engine::Ref<Stack> inventory, ItemType requiredType) {
    for (;;) {
        if (shelf.IsFull()) co_return;
        Stack* stack = inventory.Get();
        if (!stack) co_return;  // the carrier is gone
        if (Goods* goods = stack->GetGoods()) {
            // A goods of another type is taken off the carrier but stays where it is.
            if (goods->ItemType == requiredType) {
                shelf.TryAddGoods(goods);
                co_await engine::WaitForSeconds{shelf.Mover().DelayBetweenGoodsMove()};
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

bool Shelf::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    SetGoodsPosition(*goods);
    _goods.emplace_back(goods);
    return true;
}

bool Shelf::IsFull() const { return GoodsCount() >= static_cast<int>(_options._predefinedItemPositions.size()); }

void Shelf::SetGoodsPosition(Goods& goods) {
    const auto& slots = _options._predefinedItemPositions;
    const auto n = static_cast<std::size_t>(GoodsCount());
    if (n >= slots.size()) return;
    const engine::Vector3 slot = slots[n];
    goods.GetTransform().SetParent(_holder.Get(), true);
    goods.SetTargetLocalPosition(slot);
    Move(goods, slot);
}

void Shelf::Move(Goods& goods, const engine::Vector3& targetPosition) {
    Mover().MoveInLocalPosition(&goods, targetPosition);
    goods.AddToShelf(Mover().Duration());
}

void Shelf::OnTriggerEnter(engine::Collider& other) {
    if (Player* player = other.GetComponent<Player>()) {
        if (Game::Inventory* inventory = player->Inventory(); inventory && inventory->CheckGoodsType(_requiredItemType)) {
            _fillShelfJob = StartJob(FillShelf(inventory));
            Entered.Raise();
        }
    }
    if (Player1* staff = other.GetComponent<Player1>()) {
        if (Inventory1* inventory = staff->Inventory1(); inventory && inventory->CheckGoodsType(_requiredItemType)) {
            _fillShelfJobStaff = StartJob(FillShelfStaff(inventory));
            Entered.Raise();
        }
    }
    if (Player2* staff = other.GetComponent<Player2>()) {
        if (Inventory2* inventory = staff->Inventory2(); inventory && inventory->CheckGoodsType(_requiredItemType)) {
            _fillShelfJobStaffJr = StartJob(FillShelfStaffJr(inventory));
            Entered.Raise();
        }
    }
    if (Player3* staff = other.GetComponent<Player3>()) {
        if (Inventory3* inventory = staff->Inventory3(); inventory && inventory->CheckGoodsType(_requiredItemType)) {
            _fillShelfJobStaffMid = StartJob(FillShelfStaffMid(inventory));
            Entered.Raise();
        }
    }

    if (Client* client = other.GetComponent<Client>()) {
        int neededNumber = 0;
        if (client->СurrentTarget.Get() == static_cast<ITarget*>(this) && client->CheckGoodsInList(_prefab.get(), neededNumber))
            StartJob(SetClientInventory(client, neededNumber));
    }
}

void Shelf::OnTriggerExit(engine::Collider& other) {
    // Exited goes out for every carrier leaving, also one that filled nothing.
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

engine::Job Shelf::FillShelf(engine::Ref<Inventory> inventory) { return TakeFromCarrier(*this, inventory, _requiredItemType); }
engine::Job Shelf::FillShelfStaff(engine::Ref<Inventory1> inventory1) { return TakeFromCarrier(*this, inventory1, _requiredItemType); }
engine::Job Shelf::FillShelfStaffJr(engine::Ref<Inventory2> inventory2) { return TakeFromCarrier(*this, inventory2, _requiredItemType); }
engine::Job Shelf::FillShelfStaffMid(engine::Ref<Inventory3> inventory3) { return TakeFromCarrier(*this, inventory3, _requiredItemType); }

engine::Job Shelf::SetClientInventory(engine::Ref<Client> client, int neddedNumber) {
    int counter = 0;
    engine::Ref<Goods> held;
    for (;;) {
        if (counter >= neddedNumber) co_return;
        Client* shopper = client.Get();
        if (!shopper) co_return;  // the client object is gone
        if (shopper->IsReachedTarget) {
            Goods* goods = held.Get();
            if (!goods) {
                // The popped goods leaves the count at once but stays in its slot until handed over.
                if (!_goods.empty()) {
                    held = _goods.back();
                    _goods.pop_back();
                }
            } else if (goods->IsPlaced() && shopper->Inventory() && shopper->Inventory()->TryAddGoods(goods)) {
                ++counter;
                if (counter >= neddedNumber) {
                    shopper->SetNextTarget();
                    co_return;
                }
                shopper->UpdateGoodsList(counter);
                held = nullptr;
                co_await engine::WaitForSeconds{Mover().DelayBetweenGoodsMove()};
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace Game
