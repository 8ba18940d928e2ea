#pragma once
// A pay zone: while the player stands in it, the player's money items are sent to the zone one
// at a time for as long as both wallets hold money. Wallets stay empty in this game, so what
// the zone does in practice is report Entered and Exited for its floor marker.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "game/carriers/Wallet.h"
#include "game/goods/IInteractionArea.h"

namespace Game {

class Player;

class BuyZone : public engine::Component, public IInteractionArea {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    Game::Wallet* Wallet() const { return _wallet.get(); }
    void InitWallet(std::shared_ptr<Game::Wallet> wallet);
    void SpawnItemHolder(Player& player);

    float WaitingTimeBeforePay() const { return _waitingTimeBeforePay < 0 ? 0 : _waitingTimeBeforePay; }
    float TimeBetweenPay() const { return _timeBetweenPay < 0 ? 0 : _timeBetweenPay; }

    // Scene-authored, clamped to 0 or more.
    float _waitingTimeBeforePay = 0;
    float _timeBetweenPay = 0;

    engine::JobHandle _payForAreaJob;

private:
    engine::Job PayForArea(engine::Ref<Player> player);

    std::shared_ptr<Game::Wallet> _wallet;
};

}  // namespace Game
