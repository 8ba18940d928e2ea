#pragma once
// What the shelf and the garbage bin share: one transfer job per carrier kind that takes goods
// from the top of the carrier's stack, started when a carrier enters and stopped when it leaves.
#include <optional>

#include "engine/core/Event.h"
#include "engine/jobs/Job.h"
#include "game/goods/Carrier.h"
#include "game/goods/Enums.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/Inventory.h"

namespace engine {
class Collider;
}

namespace Game {

class CarrierTransfer {
public:
    // For each carrier kind on the volume, in kind order (one volume may carry several): if
    // `accepts(stack)`, starts the job `fill(stack)` on `holder` and raises `entered`.
    template <class Accepts, class Fill>
    void Enter(GoodsHolder& holder, const engine::Collider& other, engine::Event<>& entered, Accepts accepts, Fill fill) {
        const PerCarrierKind<Carrier*> carriers = CarriersOn(other);
        for (CarrierKind kind : kCarrierKinds) {
            Carrier* carrier = carriers[kind];
            if (!carrier || !accepts(carrier->Stack())) continue;
            jobs_[kind] = holder.StartJob(fill(carrier->Stack()));
            entered.Raise();
        }
    }
    // For each carrier kind on the leaving volume: stops its job and raises `exited`, also for
    // a carrier that started none.
    void Exit(GoodsHolder& holder, const engine::Collider& other, engine::Event<>& exited);

    // Moves goods from the top of the stack into `holder` until it is full: one goods per delay
    // plus one frame, polling a frame at a time while the stack is empty. `only` limits the goods
    // shelved; another type is taken off the carrier and left where it is.
    static engine::Job Take(GoodsHolder& holder, engine::Ref<CarryInventory> inventory, std::optional<ItemType> only);

private:
    PerCarrierKind<engine::JobHandle> jobs_;  // the job last started for each kind
};

}  // namespace Game
