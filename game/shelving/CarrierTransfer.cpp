/*
 * Runs the jobs that move goods from carriers into a holder. Enter starts one per carrier kind and
 * keeps its handle in jobs_, Exit stops it through that handle, and Take is the transfer loop
 * itself.
 */
#include "game/shelving/CarrierTransfer.h"

#include "engine/physics/Collider.h"
#include "game/goods/Item.h"

namespace Game {

void CarrierTransfer::Exit(GoodsHolder& holder, const engine::Collider& other, engine::Event<>& exited) {
    const PerCarrierKind<Carrier*> carriers = CarriersOn(other);
    for (CarrierKind kind : kCarrierKinds) {
        if (!carriers[kind]) continue;
        // Jobs of kinds that are not on this volume keep running.
        holder.StopJob(jobs_[kind]);
        exited.Raise();
    }
}

engine::Job CarrierTransfer::Take(GoodsHolder& holder, engine::Ref<CarryInventory> inventory, std::optional<ItemType> only) {
    for (;;) {
        if (holder.IsFull()) co_return;
        // Looked up again on every pass, since the carrier may disappear while the job is waiting.
        CarryInventory* stack = inventory.Get();
        if (!stack) co_return;  // the carrier is gone
        if (Goods* goods = stack->GetGoods()) {
            if (!only || goods->ItemType == *only) {
                holder.TryAddGoods(goods);
                co_await engine::WaitForSeconds{holder.Mover().DelayBetweenGoodsMove()};
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace Game
