/*
 * Drives a cycle of walking, cleaning and returning from Update, steered by garbageList,
 * isCleaning and isReturning. It does not time the cleaning itself: it brings the agent within
 * stoppingDistance and waits for the front entry to leave the list, through OnTrashRemoved or
 * DropGone. SendTo records each destination in targetPosition, which later tells a stop at trash
 * from a stop at the waiting point.
 */
#include "game/cleaning/CleanerAI.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/cleaning/TrashCleanup.h"

namespace Game {

void CleanerAI::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (engine::NavMeshAgent* a = agent.Get())
        a->SetSpeed(moveSpeed);
    else
        ReportMissing("agent");  // looked up on the robot's own object
    if (!waitPoint) ReportMissing("waitPoint");
    SendTo(WaitPosition());
    lastGarbageCheckTime = GetTime().TimeSinceStart();
    CheckForNewGarbage();
    TrashCleanup::TrashRemoved.Subscribe(this, &CleanerAI::OnTrashRemoved);
    subscribed_ = true;
}

void CleanerAI::OnDestroy() {
    // The event is static and outlives the robot, so a handler left behind would point at a
    // destroyed object. The flag covers a robot destroyed before Start ran.
    if (subscribed_) TrashCleanup::TrashRemoved.Unsubscribe(this, &CleanerAI::OnTrashRemoved);
    subscribed_ = false;
}

void CleanerAI::Update() {
    // Trash that went without a removal notice (destroyed by other means) would hold the robot
    // in front of nothing for ever.
    DropGone();
    // Trash found on the way back stays in the list until the robot has reached its waiting point.
    if (!isReturning) {
        if (!garbageList.empty()) {
            // DropGone has just removed the empty references, so the front entry can be
            // dereferenced.
            const engine::GameObject& target = *garbageList.front().Get();
            Move();
            SetMoving(true);
            SendTo(target.GetTransform().Position());
            if (engine::Vector3::Distance(GetTransform().Position(), target.GetTransform().Position()) < stoppingDistance &&
                !isCleaning) {
                Clean();
                SetMoving(false);
                isCleaning = true;
            }
        } else if (Arrived() && (targetPosition - WaitPosition()).SqrMagnitude() >= 1e-10f) {
            Move();
            SetMoving(true);
            isReturning = true;
            SendTo(WaitPosition());
        }
    }
    // The 1e-10 is a squared length: a destination within 0.00001 of the waiting point counts as
    // that point. Arrived() alone would also hold beside a piece of trash.
    if (isReturning && Arrived() && (targetPosition - WaitPosition()).SqrMagnitude() < 1e-10f) {
        isReturning = false;
        Idle();
        SetMoving(false);
    }
    const float now = GetTime().TimeSinceStart();
    if (now - lastGarbageCheckTime >= garbageCheckInterval) {
        CheckForNewGarbage();
        lastGarbageCheckTime = now;
    }
}

void CleanerAI::CheckForNewGarbage() {
    for (engine::GameObject* trash : GetScene().FindGameObjectsWithTag("Trash")) {
        const bool known = std::any_of(garbageList.begin(), garbageList.end(),
                                       [trash](const engine::Ref<engine::GameObject>& r) { return r.Get() == trash; });
        if (!known) garbageList.emplace_back(trash);
    }
}

void CleanerAI::OnTrashRemoved(engine::GameObject* trash) {
    if (!trash) return;
    // Must be read before the erase, which moves another entry to the front.
    const bool wasTarget = !garbageList.empty() && garbageList.front().Get() == trash;
    std::erase_if(garbageList, [trash](const engine::Ref<engine::GameObject>& r) { return r.Get() == trash; });
    // So that the next piece gets its own cleaning pose on arrival.
    if (wasTarget) isCleaning = false;
}

void CleanerAI::DropGone() {
    std::erase_if(garbageList, [](const engine::Ref<engine::GameObject>& r) {
        const engine::GameObject* o = r.Get();
        return !o || o->IsDestroyQueued();
    });
}

engine::Vector3 CleanerAI::WaitPosition() const {
    const engine::Transform* point = waitPoint.Get();
    return point ? point->Position() : GetTransform().Position();
}

void CleanerAI::SendTo(const engine::Vector3& position) {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(position);
    targetPosition = position;
}

void CleanerAI::SetMoving(bool on) {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsMove", on);
}

// A path still being computed does not count as arrival. Without an agent the answer is false, so
// a return neither starts nor ends.
bool CleanerAI::Arrived() const {
    const engine::NavMeshAgent* a = agent.Get();
    return a && !a->PathPending() && a->RemainingDistance() < stoppingDistance;
}

}  // namespace Game
