/*
 * Counts entries of volumes tagged Player and latches a flag at the required number.
 */
#include "game/flags/TriggerCounter.h"

#include "engine/physics/Collider.h"

namespace Game {

void TriggerCounter::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    ++collisionCount;
    if (collisionCount >= requiredCollisions) IsResearched = true;
}

}  // namespace Game
