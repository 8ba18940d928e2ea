/*
 * Times a cleanup in Update while the trigger callbacks switch it on and off. OnTriggerStay starts
 * a run and sets the matching animation, and OnTriggerExit ends it early. CleanTrash adds up frame
 * time and, when the duration is reached, queues the object for destruction, spawns the prefab and
 * raises TrashRemoved, which CleanerAI uses to pick its next target.
 */
#include "game/cleaning/TrashCleanup.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TimerUI.h"

namespace Game {

void TrashCleanup::OnTriggerStay(engine::Collider& other) {
    // As this is called while someone stays inside, whoever remains after the other leaves starts
    // a new run from zero.
    if (isCleaning) return;
    if (other.CompareTag("Player")) {
        if (!animator) animator = other.GetGameObject().GetComponentInChildren<engine::Animator>();
        isCleaning = true;
        cleanupTimer = 0;
        if (TimerUI* timer = timerUI.Get()) timer->StartCleaning();
        SetPlayerCleaning(true);
    } else if (other.CompareTag("Cleaner")) {
        if (!cleanerAI) cleanerAI = other.GetGameObject().GetComponentInParent<CleanerAI>();
        isCleaning = true;
        cleanupTimer = 0;
        // The robot works without a display.
        if (engine::Animator* robot = RobotAnimator()) {
            robot->SetBool("IsClean", true);
            robot->SetBool("IsMove", false);
        }
    }
}

void TrashCleanup::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Player")) {
        isCleaning = false;
        SetPlayerCleaning(false);
        if (TimerUI* timer = timerUI.Get()) timer->StopCleaning();
    } else if (other.CompareTag("Cleaner")) {
        isCleaning = false;
        if (TimerUI* timer = timerUI.Get()) timer->StopCleaning();
    }
}

void TrashCleanup::CleanTrash() {
    if (isCleaning) {
        // With a duration of 3 and frames of 0.5 seconds, the sixth call reaches 3.0 and finishes
        // the cleanup.
        cleanupTimer += GetTime().DeltaTime();
        if (cleanupTimer >= cleanupDuration) {
            isCleaning = false;
            GetScene().Destroy(GetGameObject());
            SpawnPrefabAtPosition(spawnTransform.Get());
            TrashRemoved.Raise(&GetGameObject());
        }
    }
    // Tests the timer because isCleaning was cleared just above; the timer keeps its end value, so
    // both animators are reset in the finishing frame.
    if (cleanupTimer >= cleanupDuration) {
        SetPlayerCleaning(false);
        if (engine::Animator* robot = RobotAnimator()) {
            robot->SetBool("IsClean", false);
            robot->SetBool("IsMove", true);
        }
    }
}

void TrashCleanup::SpawnPrefabAtPosition(const engine::Transform* spawnPos) {
    if (!prefabToSpawn) return;
    if (!spawnPos) {
        ReportMissing("spawnTransform");
        return;
    }
    prefabToSpawn->Instantiate(GetScene(), spawnPos->Position(), spawnPos->Rotation());
}

engine::Animator* TrashCleanup::RobotAnimator() const {
    const CleanerAI* robot = cleanerAI.Get();
    return robot ? robot->animator.Get() : nullptr;
}

void TrashCleanup::SetPlayerCleaning(bool on) {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsClean", on);
}

}  // namespace Game
