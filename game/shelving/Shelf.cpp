/*
 * Keeps the shelf's stock in a list whose length also picks the next free slot, so a goods has to
 * be placed before it is appended. Entering the trigger volume starts jobs that run over many
 * frames: carriers add to the list, clients take from its back. Leaving is passed on to the
 * carrier side alone; a client's job runs on until the client has its number or is gone.
 */
#include "game/shelving/Shelf.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/customers/Client.h"
#include "game/goods/Item.h"

namespace Game {

bool Shelf::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    // Must come before the append, because the slot index is the current count: with 2 goods
    // stored the new one goes to slot 2, while appending first would send it to slot 3.
    SetGoodsPosition(*goods);
    _goods.emplace_back(goods);
    return true;
}

// Capacity is the number of predefined slots, so a shelf without slots counts as full from the
// start.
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
    // Only a carrier holding goods of this shelf's type starts a job.
    _fillShelfJobs.Enter(
        *this, other, Entered,
        [this](const CarryInventory* stack) { return stack && stack->CheckGoodsType(_requiredItemType); },
        [this](CarryInventory* stack) { return FillShelf(stack); });

    if (Client* client = other.GetComponent<Client>()) {
        int neededNumber = 0;
        // The client has to be heading for this shelf, have no running job here and want this
        // product. The list check also sets neededNumber, which becomes the job's quota.
        if (client->СurrentTarget.Get() == static_cast<ITarget*>(this) && !IsServing(*client) &&
            client->CheckGoodsInList(_prefab.get(), neededNumber))
            _clientJobs.emplace_back(client, StartJob(SetClientInventory(client, neededNumber)));
    }
}

void Shelf::OnTriggerExit(engine::Collider& other) {
    // Exited goes out for every carrier leaving, also one that filled nothing.
    _fillShelfJobs.Exit(*this, other, Exited);
}

bool Shelf::IsServing(const Client& client) {
    // Ended jobs and vanished clients are dropped first, so a client that returns after its job
    // has finished can be served again.
    std::erase_if(_clientJobs, [](const auto& entry) { return !entry.first || !entry.second.IsRunning(); });
    for (const auto& [served, job] : _clientJobs)
        if (served.Get() == &client) return true;
    return false;
}

engine::Job Shelf::FillShelf(engine::Ref<CarryInventory> inventory) {
    return CarrierTransfer::Take(*this, inventory, _requiredItemType);
}

// Looks once a frame until the quota is met. With a quota of 2, the first hand-over makes counter
// 1, updates the client's list and waits; the second makes it 2, sends the client to its next
// target and ends the job.
engine::Job Shelf::SetClientInventory(engine::Ref<Client> client, int neddedNumber) {
    int counter = 0;
    engine::Ref<Goods> held;
    for (;;) {
        if (counter >= neddedNumber) co_return;
        // Looked up again on each pass, since the client can disappear while the job is suspended.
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
                // Reached once the goods has settled and the client's inventory has accepted it.
                // Until then it stays in held and the hand-over is tried again next frame.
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
