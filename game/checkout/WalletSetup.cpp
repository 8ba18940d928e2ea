/*
 * Builds the wallet and its presenter in Awake, hands that same wallet to the holder component,
 * and lets enabling and disabling switch the label's updates.
 */
#include "game/checkout/WalletSetup.h"

#include <typeinfo>


namespace Game {

Game::IHaveWallet* WalletSetup::IHaveWallet() const { return dynamic_cast<Game::IHaveWallet*>(_havingWallet.Get()); }

void WalletSetup::Awake() {
    _model = std::make_shared<Game::Wallet>(_money);
    _presenter = std::make_unique<WalletPresenter>(_view.Get(), _model);
    engine::Component* holder = _havingWallet.Get();
    // A missing holder is only reported: the presenter already exists, so the label still works.
    if (!holder) {
        ReportMissing("_havingWallet");
        return;
    }
    Game::IHaveWallet* havingWallet = IHaveWallet();
    if (!havingWallet) throw std::bad_cast();
    havingWallet->InitWallet(_model);
}

void WalletSetup::OnEnable() {
    if (_presenter) _presenter->Enable();
}

void WalletSetup::OnDisable() {
    if (_presenter) _presenter->Disable();
}

}  // namespace Game
