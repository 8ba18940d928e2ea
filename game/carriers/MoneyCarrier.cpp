/*
 * Moves money items in and out of a carrier and keeps its wallet in step. Incoming items are flown
 * by a per-frame job to the spawn point of the carrier's own MoneyGenerator and switched off
 * there; outgoing ones are taken from that generator's pool, which runs the flight itself. The
 * wallet is optional, and items still fly without one.
 */
#include "game/carriers/MoneyCarrier.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/goods/Item.h"

namespace Game {

void MoneyCarrier::InitWallet(std::shared_ptr<Game::Wallet> wallet) { _wallet = std::move(wallet); }

bool MoneyCarrier::HaveMoney() const { return _wallet && _wallet->HaveMoney(); }

void MoneyCarrier::AddMoney(Money* money) {
    if (!money) throw engine::ArgumentError("money");
    // The wallet is credited in this call rather than on landing, so HaveMoney does not wait for
    // the flight.
    StartJob(AddedMoney(engine::Ref<Money>(money)));
    if (_wallet) _wallet->AddMoney();
}

// The item is held by Ref and looked up again after each wait, since it may be destroyed while the
// job is suspended.
engine::Job MoneyCarrier::AddedMoney(engine::Ref<Money> money) {
    MoneyGenerator* spawner = _moneySpawner.Get();
    if (!spawner) {
        ReportMissing("_moneySpawner");
        co_return;
    }
    if (!spawner->SpawnPoint()) {
        spawner->ReportMissing("_spawnPoint");
        co_return;
    }
    engine::Ref<engine::Transform> spawnPoint = spawner->SpawnPoint();
    const float duration = spawner->AddedMoneyDuration();
    if (!money) co_return;
    // An item still flying to the counter turns to the carrier: only this flight moves it now.
    engine::Tweens::Kill(money->GetGameObject());
    money->GetTransform().SetParent(spawnPoint.Get(), true);
    const engine::Vector3 start = money->GetTransform().Position();
    float elapsed = 0;
    while (true) {
        Money* item = money.Get();
        if (!item) co_return;
        // Tested before the division below, so a duration of 0 ends the flight at once instead of
        // dividing by zero.
        if (elapsed >= duration) {
            item->GetGameObject().SetActive(false);
            co_return;
        }
        if (!spawnPoint) co_return;
        // Aimed at where the spawn point is now, so the item catches up with a walking player.
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        item->GetTransform().SetPosition(start + (spawnPoint->Position() - start) * t);
        elapsed += GetTime().DeltaTime();
        co_await engine::NextFrame{};
    }
}

void MoneyCarrier::RemoveMoney(engine::Transform* /*target*/, const engine::Vector3& position) {
    MoneyGenerator* spawner = _moneySpawner.Get();
    if (!spawner) {
        ReportMissing("_moneySpawner");
        return;
    }
    // This throws when the pool has no free item, and the wallet then stays unchanged.
    spawner->MoveToTarget(spawner->SpawnPoint(), position, true);
    if (_wallet) _wallet->RemoveMoney();
}

void MoneyCarrier::DisableAllMonies() {
    if (MoneyGenerator* spawner = _moneySpawner.Get()) spawner->DisableAllObjects();
}

}  // namespace Game
