/*
 * Maps the tag of a stand the player enters to one panel and activates it, or reports an unset
 * panel by its field name.
 */
#include "game/carriers/Player.h"

#include "engine/physics/Collider.h"

namespace Game {

namespace {
// Closing is left to the panel's own button.
void Open(const Player& player, const engine::Ref<engine::GameObject>& panel, const char* name) {
    if (engine::GameObject* p = panel.Get())
        p->SetActive(true);
    else
        player.ReportMissing(name);
}
}  // namespace

void Player::OnTriggerEnter(engine::Collider& other) {
    // The tests are chained, so one entry opens at most one panel; other tags do nothing.
    if (other.CompareTag("Upgrade"))
        Open(*this, playerUpgradePanel, "playerUpgradePanel");
    else if (other.CompareTag("Hr"))
        Open(*this, staffUpgradePanel, "staffUpgradePanel");
    else if (other.CompareTag("Order"))
        Open(*this, OrderPanel, "OrderPanel");
}

}  // namespace Game
