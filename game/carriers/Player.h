#pragma once
// Marks a character as the player for every holder it walks into: shelves, the garbage bin and
// the goods generator find this component on the entering volume and feed or empty the
// player's carry stack, which sits on the same object. The register hands it the counter money,
// and walking into the upgrade, staff and order stands opens their panels.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/carriers/MoneyCarrier.h"
#include "game/goods/Inventory.h"

namespace Game {

class Player : public MoneyCarrier {
public:
    Player() : MoneyCarrier(CarrierKind::Player) {}

    // The stack is checked to be of the player's kind, so it is an Inventory.
    Game::Inventory* Inventory() const { return static_cast<Game::Inventory*>(Stack()); }

    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored; the carry stack (`_inventory`, when left unset the Inventory on the
    // player's own object) is in the Carrier base.
    engine::Ref<engine::GameObject> playerUpgradePanel;
    engine::Ref<engine::GameObject> staffUpgradePanel;
    engine::Ref<engine::GameObject> OrderPanel;
};

}  // namespace Game
