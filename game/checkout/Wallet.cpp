#include "game/checkout/Wallet.h"

namespace Game {

Wallet::Wallet(int /*money*/) {}

void Wallet::AddMoney() {}

void Wallet::RemoveMoney() {}

}  // namespace Game
