#pragma once
// Keeps an amount label in step with a wallet while enabled.
#include <memory>

#include "engine/core/Ref.h"
#include "game/checkout/AmountView.h"
#include "game/carriers/Wallet.h"

namespace Game {

class WalletPresenter {
public:
    WalletPresenter(AmountView* view, std::shared_ptr<Wallet> model);
    ~WalletPresenter();
    WalletPresenter(const WalletPresenter&) = delete;
    WalletPresenter& operator=(const WalletPresenter&) = delete;

    // Subscribes to the wallet and shows its amount at once.
    void Enable();
    void Disable();
    void OnMoneyChanged();

private:
    engine::Ref<AmountView> _view;
    std::shared_ptr<Wallet> _model;
};

}  // namespace Game
