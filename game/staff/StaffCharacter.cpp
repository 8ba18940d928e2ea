/*
 * Drives a navigation agent round a cycle of route entries. Each frame Update tests for arrival,
 * picks the next entry and the animation, turns the body and then lets WatchProgress look for a
 * stall. Destinations go through SendTo, which drops needless repeats and restarts the stall
 * measurement when the target changes. Trigger entries step the same index and re-aim later
 * through delayed jobs. Nothing moves until Start has found the agent.
 */
#include "game/staff/StaffCharacter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/shelving/Shelf.h"

namespace Game {
namespace {

constexpr std::size_t kRouteSlots = 24;
constexpr float kNoDistance = std::numeric_limits<float>::infinity();

// Handles negative indexes too: Wrap(-1, 24) gives (-1 + 24) % 24 = 23. A count of 0 would divide
// by zero, so callers check for an empty route first.
int Wrap(int index, int count) { return ((index % count) + count) % count; }

std::string Fixed1(float v) {
    // Adding a half before the cut rounds to the nearest tenth: 4.26 becomes 42.6, then 43.1, then
    // 43, printed as 4.3.
    const int tenths = int(v * 10 + (v < 0 ? -0.5f : 0.5f));
    return std::to_string(tenths / 10) + "." + std::to_string((tenths < 0 ? -tenths : tenths) % 10);
}

}  // namespace

void StaffCharacterBase::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    engine::NavMeshAgent* a = agent.Get();
    if (!a) ReportMissing("agent");
    if (!CompareTag(CarrierTag(kind_)))
        engine::Log::Warning(Name() + ": " + TypeName() + " is tagged \"" + Tag() + "\"; stations serve it only as \"" +
                             std::string(CarrierTag(kind_)) + "\"");
    // Turn rotates the body itself, so the agent must not do it as well.
    if (a) a->SetUpdateRotation(false);
    LoadSpeed();
    if (a) a->SetAngularSpeed(turnSpeed);
    GoToWaypoint(currentWaypointIndex);
}

void StaffCharacterBase::OnEnable() {
    // Time spent switched off is no stall.
    bestRemaining_ = kNoDistance;
    lastProgressTime_ = GetTime().TimeSinceStart();
}

void StaffCharacterBase::Update() {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return;
    if (a->RemainingDistance() <= kArriveDistance) {
        isMoving = false;
        if (!HasGoods()) Idle();
        if (isFull) {
            // Leaves currentWaypointIndex alone, so the route goes on from there once isFull is
            // cleared.
            GoToWaypoint(0);
        } else if (!waypoints.empty()) {
            // Trigger entries raise the index without wrapping it, so it may already lie past the
            // end: in a route of 3, index 3 becomes Wrap(4, 3) = 1.
            currentWaypointIndex = Wrap(currentWaypointIndex + 1, int(waypoints.size()));
            GoToWaypoint(currentWaypointIndex);
        }
    } else {
        isMoving = true;
        if (!HasGoods()) Move();
    }
    if (isMoving) {
        Turn();
        a->SetSpeed(maxSpeed);
        if (HasGoods()) MoveBox();
    }
    // Comes last because it relies on this frame's isMoving, and on the agent check at the top,
    // which it does not repeat.
    WatchProgress();
}

void StaffCharacterBase::Turn() {
    const engine::Vector3 velocity = agent->DesiredVelocity();
    // Standing still gives no direction to face; the body keeps its heading.
    if (velocity.Magnitude() <= 0.00001f) return;
    engine::Transform& t = GetTransform();
    const engine::Quaternion look = engine::Quaternion::LookRotation(velocity.Normalized());
    t.SetRotation(engine::Quaternion::Slerp(t.Rotation(), look, turnSpeed * GetTime().DeltaTime()));
}

// bestRemaining_ holds the distance at the last real headway and lastProgressTime_ its time. When
// stuckSeconds pass without more headway, the member either counts as arrived or plans a new path.
void StaffCharacterBase::WatchProgress() {
    engine::NavMeshAgent& a = *agent.Get();
    const float now = GetTime().TimeSinceStart();
    if (!isMoving || a.PathPending()) {
        // Standing restarts the clock and takes the present distance as the new best. While a path
        // is pending both values stay, so planning time counts towards a stall.
        if (!isMoving) lastProgressTime_ = now;
        bestRemaining_ = isMoving ? bestRemaining_ : a.RemainingDistance();
        return;
    }
    const float remaining = a.RemainingDistance();
    // The step needed is the smaller of 0.25 and a fifth of the best: from 5 it is 0.25, from 0.8
    // it is 0.16. After a reset the best is infinite, so the first finite distance counts as
    // headway.
    if (remaining < bestRemaining_ - std::min(kProgressStep, 0.2f * bestRemaining_)) {
        bestRemaining_ = remaining;
        lastProgressTime_ = now;
        return;
    }
    if (now - lastProgressTime_ < stuckSeconds) return;
    ++stuckRecoveries_;
    const engine::Vector3 at = GetTransform().Position();
    const std::string where = Name() + ": no headway for " + Fixed1(now - lastProgressTime_) + " s at (" + Fixed1(at.x) + ", " +
                              Fixed1(at.z) + "), " + Fixed1(remaining) + " from its destination; ";
    // Resetting both gives the next attempt a full stuckSeconds before it is judged.
    bestRemaining_ = kNoDistance;
    lastProgressTime_ = now;
    if (remaining <= kCloseEnough) {
        // Someone stands on the spot itself: a new path ends there too. Count it as reached.
        engine::Log::Warning(where + "close enough, going on");
        a.ResetPath();
        if (!waypoints.empty()) {
            currentWaypointIndex = Wrap(currentWaypointIndex + 1, int(waypoints.size()));
            // Forgetting the target makes SendTo treat the next entry as new even if it stands in
            // the same place, as in a route of one entry.
            hasTarget_ = false;
            GoToWaypoint(currentWaypointIndex);
        }
        return;
    }
    engine::Log::Warning(where + "planning a new path");
    // Off the mesh (pushed into a corner) a new path cannot start; back onto the nearest point first.
    if (!a.IsOnNavMesh()) a.Warp(at);
    a.ResetPath();
    // The target is unchanged, so force is passed to get past SendTo's test for repeats.
    if (hasTarget_) SendTo(target_, true);
}

bool StaffCharacterBase::HasGoods() const {
    const CarryInventory* stack = Stack();
    // A missing stack is reported and then counts as empty.
    if (!stack) {
        ReportMissing("inventory");
        return false;
    }
    return stack->ItemsCount() > 0;
}

void StaffCharacterBase::SendTo(const engine::Vector3& target, bool force) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return;
    // Points less than 0.0001 apart count as the same, since the limit is compared with the
    // squared distance.
    const bool same = hasTarget_ && (target - target_).SqrMagnitude() < 1e-8f;
    if (same && !force && (a->HasPath() || a->PathPending())) return;
    // A refused destination leaves the remembered target and the stall clock as they were.
    if (!a->SetDestination(target)) return;
    // Repeating the same target must not restart the clock, or a member ordered to one point again
    // and again would never be found stuck.
    if (!same) {
        bestRemaining_ = kNoDistance;
        lastProgressTime_ = GetTime().TimeSinceStart();
    }
    target_ = target;
    hasTarget_ = true;
}

void StaffCharacterBase::GoToWaypoint(int waypointIndex) {
    // An index out of range or an unset entry changes nothing, and the agent keeps its present
    // destination.
    if (waypointIndex < 0 || waypointIndex >= int(waypoints.size())) return;
    if (const engine::Transform* point = waypoints[std::size_t(waypointIndex)].Get()) SendTo(point->Position());
}

void StaffCharacterBase::GoToShelf(int shelfIndex) {
    if (shelfIndex < 0 || shelfIndex >= int(shelves.size())) return;
    if (const Shelf* shelf = shelves[std::size_t(shelfIndex)].Get()) SendTo(shelf->GetTransform().Position());
}

void StaffCharacterBase::UpdateWaypointsIfRequired() {
    if (waypoints.size() < kRouteSlots) {
        // The layout needs all 24 slots; filling past the end would write outside the route.
        engine::Log::Warning(Name() + ": " + TypeName() + ".waypoints has " + std::to_string(waypoints.size()) +
                             " entries, the line layout needs 24; adding empty ones");
        waypoints.resize(kRouteSlots);
    }
    // The mouse line has no open flag, so its three slots are filled at once. Line i then takes
    // slots 3 + 3 * i onwards, ending with 21 to 23 for the seventh.
    FillRouteGroup(waypoints, 0, {WayMid.Get(), MouseSpawner.Get(), Mouse.Get()});
    for (std::size_t i = 0; i < kStaffLineCount; ++i) FillLineGroup(waypoints, 3 + 3 * i, *this, StaffLine(i));
    GoToWaypoint(currentWaypointIndex);
}

void StaffCharacterBase::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Shelf") && !isFull) {
        // The index steps now, but the walk is ordered after the wait. An arrival in between can
        // step it again, and the job then uses the later value.
        ++currentWaypointIndex;
        StartJob(WaitAtShelf());
    }
    if (other.CompareTag("Spawner") && !isFull) {
        ++currentWaypointIndex;
        StartJob(WaitAtSpawner());
    }
}

engine::Job StaffCharacterBase::WaitAtShelf() {
    co_await engine::WaitForSeconds{spawnerWaitTime};
    engine::Log::Info("Staff tekrar hareket etti");
    // An index raised past the last entry is ignored here; the next arrival in Update wraps it.
    GoToWaypoint(currentWaypointIndex);
}

engine::Job StaffCharacterBase::WaitAtSpawner() {
    co_await engine::WaitForSeconds{waitTime};
    engine::Log::Info("Staff tekrar hareket etti");
    GoToWaypoint(currentWaypointIndex);
}

// One key serves all tiers, so members share the speed saved last.
void StaffCharacterBase::SaveSpeed() const { engine::ProgressStore::Default().SetFloat(kSpeedKey, maxSpeed); }

// The current field value is the fallback, so it stays when nothing is stored.
void StaffCharacterBase::LoadSpeed() { maxSpeed = engine::ProgressStore::Default().GetFloat(kSpeedKey, maxSpeed); }

}  // namespace Game
