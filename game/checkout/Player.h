#pragma once
// Marks a character as the player for every holder it walks into: shelves, the garbage bin and
// the goods generator find this component on the entering volume and feed or empty the
// player's carry stack, which sits on the same object. The register hands it the counter money,
// and walking into the upgrade, staff and order stands opens their panels.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/checkout/MoneyCarrier.h"
#include "game/goods/Inventory.h"

namespace Game {

class Player : public MoneyCarrier {
public:
    Game::Inventory* Inventory() const { return _inventory.Get(); }
    // No goods and no box on the stack (also true when the stack is missing).
    bool IsEmptyHand() const;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored; when left unset, the carry stack on the player's own object.
    engine::Ref<Game::Inventory> _inventory;
    engine::Ref<engine::GameObject> playerUpgradePanel;
    engine::Ref<engine::GameObject> staffUpgradePanel;
    engine::Ref<engine::GameObject> OrderPanel;
};

}  // namespace Game
