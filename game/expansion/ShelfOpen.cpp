/*
 * The player's first entry sets hasCollided before starting the delayed job, so later entries
 * start no second one.
 */
#include "game/expansion/ShelfOpen.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace Game {

void ShelfOpen::OnTriggerEnter(engine::Collider& other) {
    if (hasCollided || !other.CompareTag("Player")) return;
    hasCollided = true;
    StartJob(ActivateObjectAfterDelay());
}

engine::Job ShelfOpen::ActivateObjectAfterDelay() {
    co_await engine::WaitForSeconds{activationDelay};
    engine::Log::Info("shelf is open sir");
    // Looked up after the wait, since the object may have gone in the meantime.
    if (engine::GameObject* o = objectToActivate.Get())
        o->SetActive(true);
    else
        ReportMissing("objectToActivate");
}

}  // namespace Game
