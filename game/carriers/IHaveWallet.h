#pragma once
// A character that holds a wallet; WalletSetup hands it one when the scene starts.
#include <memory>

namespace Game {

class Wallet;

class IHaveWallet {
public:
    virtual ~IHaveWallet() = default;
    // Null until InitWallet.
    virtual Game::Wallet* Wallet() const = 0;
    virtual void InitWallet(std::shared_ptr<Game::Wallet> wallet) = 0;
};

}  // namespace Game
