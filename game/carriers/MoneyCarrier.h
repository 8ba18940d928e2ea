#pragma once
// The money side every carrier shares (the player and the three staff tiers): receiving money
// items into its own pool's spawn point, sending items out of that pool, and the wallet. The
// goods side (kind and carry stack) is the Carrier base.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "engine/math/Vector3.h"
#include "game/carriers/IHaveWallet.h"
#include "game/carriers/Wallet.h"
#include "game/goods/Carrier.h"

namespace Game {

class Money;
class MoneyGenerator;

class MoneyCarrier : public Carrier, public IHaveWallet {
public:
    Game::Wallet* Wallet() const override { return _wallet.get(); }
    void InitWallet(std::shared_ptr<Game::Wallet> wallet) override;
    // False without a wallet.
    bool HaveMoney() const;

    // Flies `money` to this carrier's spawn point, then gives it back to its pool.
    void AddMoney(Money* money);
    engine::Job AddedMoney(engine::Ref<Money> money);
    // Sends one item of this carrier's pool to `position`, freed when it lands. `target` is not
    // used: the item stays under the pool's spawn point.
    void RemoveMoney(engine::Transform* target, const engine::Vector3& position);
    void DisableAllMonies();

    // Scene-authored.
    engine::Ref<MoneyGenerator> _moneySpawner;

protected:
    explicit MoneyCarrier(CarrierKind kind) : Carrier(kind) {}

private:
    std::shared_ptr<Game::Wallet> _wallet;
};

}  // namespace Game
