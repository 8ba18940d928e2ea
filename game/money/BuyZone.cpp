/*
 * Runs a payment coroutine between a player's entry and exit, raising Entered and Exited for
 * subscribers. Each step takes from both the player and the zone's own wallet, which must be
 * handed over through InitWallet first. When that wallet reaches zero, the zone's object is
 * destroyed.
 */
#include "game/money/BuyZone.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/carriers/Player.h"

namespace Game {

void BuyZone::OnTriggerEnter(engine::Collider& other) {
    Player* player = other.GetComponent<Player>();
    if (!player) return;
    // One payment at a time, even if an exit was never reported.
    StopJob(_payForAreaJob);
    _payForAreaJob = StartJob(PayForArea(engine::Ref<Player>(player)));
    Entered.Raise();
}

void BuyZone::OnTriggerExit(engine::Collider& other) {
    if (!other.GetComponent<Player>()) return;
    StopJob(_payForAreaJob);
    Exited.Raise();
}

void BuyZone::InitWallet(std::shared_ptr<Game::Wallet> wallet) { _wallet = std::move(wallet); }

void BuyZone::SpawnItemHolder(Player& player) {
    player.DisableAllMonies();
    GetScene().Destroy(GetGameObject());
}

engine::Job BuyZone::PayForArea(engine::Ref<Player> player) {
    co_await engine::WaitForSeconds{WaitingTimeBeforePay()};
    while (true) {
        Player* payer = player.Get();
        // Looked at anew after each wait, as the player or the money may be gone by then. The job
        // ends here for good; only another entry starts a new one.
        if (!payer || !_wallet || !_wallet->HaveMoney() || !payer->HaveMoney()) co_return;
        payer->RemoveMoney(&GetTransform(), GetTransform().Position());
        _wallet->RemoveMoney();
        if (!payer->HaveMoney()) payer->DisableAllMonies();
        if (_wallet->Money() == 0) {
            SpawnItemHolder(*payer);
            co_return;
        }
        co_await engine::WaitForSeconds{TimeBetweenPay()};
    }
}

}  // namespace Game
