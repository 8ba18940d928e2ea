/*
 * Switches the arrow off again on each update, not just once.
 */
#include "game/guidance/ArrowManager.h"

namespace Game {

void ArrowManager::Update() {
    if (!mbBool) return;
    if (engine::GameObject* a = Arrow.Get()) a->SetActive(false);
}

}  // namespace Game
