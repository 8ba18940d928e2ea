#include "game/carriers/Wallet.h"

namespace Game {

Wallet::Wallet(int /*money*/) {}

void Wallet::AddMoney() {}

void Wallet::RemoveMoney() {}

}  // namespace Game
