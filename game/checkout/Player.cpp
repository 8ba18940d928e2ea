/*
 * Resolves the carry stack once in Awake, so IsEmptyHand can consult it without searching again.
 */
#include "game/checkout/Player.h"

namespace Game {

void Player::Awake() {
    if (!_inventory) _inventory = GetComponent<Game::Inventory>();
}

bool Player::IsEmptyHand() const {
    const Game::Inventory* inventory = _inventory.Get();
    return !inventory || inventory->IsEmpty();
}

}  // namespace Game
