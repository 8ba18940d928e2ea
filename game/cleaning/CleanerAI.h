#pragma once
// The cleaner robot: walks to each piece of trash in the order it found them, stands in it
// until the trash's own cleanup removes it, and walks back to its waiting point when none is
// left. It looks for objects tagged "Trash" every garbageCheckInterval seconds, hears of
// removals through TrashCleanup::TrashRemoved, and moves with the navigation agent on its own
// object. Its object carries the tag "Cleaner", which the trash recognises.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/player/AnimationUnitView.h"

namespace Game {

class CleanerAI : public AnimationUnitView {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CheckForNewGarbage();
    void OnTrashRemoved(engine::GameObject* trash);

    // True while resting at the waiting point: nothing to clean, not on the way back.
    bool IsResting() const { return garbageList.empty() && !isReturning; }

    // Scene-authored.
    engine::Ref<engine::Transform> waitPoint;
    float stoppingDistance = 1;
    float moveSpeed = 3;
    float garbageCheckInterval = 2;
    engine::Ref<engine::Animator> animator;  // "IsMove", "IsClean"; may be the same as _animator

    engine::Ref<engine::NavMeshAgent> agent;  // found on the robot's object at the first run
    std::vector<engine::Ref<engine::GameObject>> garbageList;  // the first entry is the target
    engine::Vector3 targetPosition{};
    bool isReturning = false;
    float lastGarbageCheckTime = 0;
    bool isCleaning = false;

private:
    engine::Vector3 WaitPosition() const;
    void SendTo(const engine::Vector3& position);
    void SetMoving(bool on);
    bool Arrived() const;
    void DropGone();

    bool subscribed_ = false;
};

}  // namespace Game
