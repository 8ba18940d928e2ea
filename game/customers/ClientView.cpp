/*
 * Shows what a client needs by switching between two backgrounds in answer to its events.
 * NeededGoodsChanged fills in the shelf icon and the count; GoodsTaken swaps to the other
 * background with the next target's icon.
 */
#include "game/customers/ClientView.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/customers/Client.h"
#include "game/goods/ITarget.h"

namespace Game {

void ClientView::OnEnable() {
    // Comes first, so a throw leaves nothing subscribed.
    Validate();
    if (Client* client = _client.Get()) {
        client->NeededGoodsChanged.Subscribe(this, &ClientView::OnNeededGoodsChanged);
        client->GoodsTaken.Subscribe(this, &ClientView::OnGoodsTaken);
        subscribed_ = true;
    } else {
        ReportMissing("_client");
    }
    // A pooled client may have left with the other background showing, so each visit starts from
    // this one.
    EnableBackground(_shelfBackground.Get());
    DisableBackground(_goodsTakenBackground.Get());
}

void ClientView::OnDisable() {
    // Covers being disabled by Validate or without a client, when no handler was added.
    if (!subscribed_) return;
    subscribed_ = false;
    if (Client* client = _client.Get()) {
        client->NeededGoodsChanged.Unsubscribe(this, &ClientView::OnNeededGoodsChanged);
        client->GoodsTaken.Unsubscribe(this, &ClientView::OnGoodsTaken);
    }
}

void ClientView::Validate() {
    if (_shelfIcon && _goodsTakenIcon && _numberText) return;
    SetEnabled(false);
    throw engine::InvalidOperationError(Name() + ": _shelfIcon, _goodsTakenIcon and _numberText must be set");
}

void ClientView::OnNeededGoodsChanged(const std::string& icon, int neddedNumber, int counter) {
    if (engine::Image* image = _shelfIcon.Get()) image->SetSprite(icon);
    // One received of three wanted reads "1/3".
    if (engine::Text* text = _numberText.Get()) text->SetText(std::to_string(counter) + "/" + std::to_string(neddedNumber));
}

void ClientView::OnGoodsTaken(ITarget* target) {
    EnableBackground(_goodsTakenBackground.Get());
    DisableBackground(_shelfBackground.Get());
    if (engine::Image* image = _goodsTakenIcon.Get(); image && target) image->SetSprite(target->Icon());
}

void ClientView::EnableBackground(engine::Image* background) {
    if (background) background->GetGameObject().SetActive(true);
}

void ClientView::DisableBackground(engine::Image* background) {
    if (background) background->GetGameObject().SetActive(false);
}

}  // namespace Game
