#pragma once
// Gives a character its wallet when the scene starts and binds the wallet to an amount label.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/checkout/AmountView.h"
#include "game/carriers/IHaveWallet.h"
#include "game/carriers/Wallet.h"
#include "game/checkout/WalletPresenter.h"

namespace Game {

class WalletSetup : public engine::Component {
public:
    // The authored holder seen as a wallet holder; null when it is not one.
    Game::IHaveWallet* IHaveWallet() const;
    Game::Wallet* Model() const { return _model.get(); }

    // Throws std::bad_cast when _havingWallet does not implement IHaveWallet.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Scene-authored.
    engine::Ref<engine::Component> _havingWallet;
    engine::Ref<AmountView> _view;
    int _money = 0;

private:
    std::unique_ptr<WalletPresenter> _presenter;
    std::shared_ptr<Game::Wallet> _model;
};

}  // namespace Game
