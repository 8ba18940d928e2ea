#include "game/carriers/Player.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace Game {

namespace {
// Closing is left to the panel's own button.
void Open(const engine::Ref<engine::GameObject>& panel, const char* name) {
    if (engine::GameObject* p = panel.Get())
        p->SetActive(true);
    else
        engine::Log::Warning(std::string("Player: no ") + name);
}
}  // namespace

void Player::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Upgrade"))
        Open(playerUpgradePanel, "playerUpgradePanel");
    else if (other.CompareTag("Hr"))
        Open(staffUpgradePanel, "staffUpgradePanel");
    else if (other.CompareTag("Order"))
        Open(OrderPanel, "OrderPanel");
}

}  // namespace Game
