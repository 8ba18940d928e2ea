#pragma once
// One piece of trash: standing in it for cleanupDuration seconds removes it. The player or the
// cleaner robot, whoever arrives first, owns the running cleanup; either leaving stops it, and
// the next start begins from zero. Every removal is announced through the class-wide
// TrashRemoved, while the trash still exists (it goes at the end of that frame).
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace Game {

class CleanerAI;
class TimerUI;

class TrashCleanup : public engine::Component {
public:
    // Shared by every piece of trash; the argument is the cleaned trash object. Handlers must
    // not keep it.
    static inline engine::Event<engine::GameObject*> TrashRemoved;

    void Update() override { CleanTrash(); }
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void CleanTrash();
    void SpawnPrefabAtPosition(const engine::Transform* spawnPos);
    void SetSpawnTransform(engine::Transform* newTransform) { spawnTransform = newTransform; }

    // Scene-authored. The two animation targets, when left unset, are taken from whoever
    // stands in the trash: the player's animator, the robot on the entering object.
    engine::Ref<TimerUI> timerUI;
    std::shared_ptr<const engine::Template> prefabToSpawn;  // may be empty
    engine::Ref<engine::Transform> spawnTransform;
    float cleanupDuration = 3;
    engine::Ref<engine::Animator> animator;  // the player's: "IsClean"
    engine::Ref<CleanerAI> cleanerAI;        // its own animator gets "IsClean" and "IsMove"

    bool isCleaning = false;
    float cleanupTimer = 0;

private:
    engine::Animator* RobotAnimator() const;
    void SetPlayerCleaning(bool on);
};

}  // namespace Game
