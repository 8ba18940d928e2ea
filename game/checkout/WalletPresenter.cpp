/*
 * Passes a wallet's change notices on to the label, reading the amount afresh each time.
 */
#include "game/checkout/WalletPresenter.h"

#include <utility>

namespace Game {

WalletPresenter::WalletPresenter(AmountView* view, std::shared_ptr<Wallet> model) : _view(view), _model(std::move(model)) {}

// Unsubscribes, because the wallet is shared and may outlive the presenter whose handler it holds.
WalletPresenter::~WalletPresenter() { Disable(); }

void WalletPresenter::Enable() {
    if (!_model) return;
    _model->MoneyChanged.Subscribe(this, &WalletPresenter::OnMoneyChanged);
    OnMoneyChanged();
}

void WalletPresenter::Disable() {
    if (_model) _model->MoneyChanged.Unsubscribe(this, &WalletPresenter::OnMoneyChanged);
}

void WalletPresenter::OnMoneyChanged() {
    if (AmountView* view = _view.Get()) view->SetAmount(_model->Money());
}

}  // namespace Game
