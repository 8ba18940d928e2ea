#pragma once
// A per-character money amount kept apart from the store balance. It starts at 0 and nothing in
// the game changes it: purchases charge the balance, not this.
#include "engine/core/Event.h"

namespace Game {

class Wallet {
public:
    engine::Event<> MoneyChanged;

    // The initial amount is accepted but not kept; every wallet starts empty.
    explicit Wallet(int money);
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    int Money() const { return _money; }
    void SetMoney(int money) { _money = money; }
    bool HaveMoney() const { return _money > 0; }

    // Both leave the amount as it is.
    void AddMoney();
    void RemoveMoney();

private:
    int _money = 0;
};

}  // namespace Game
