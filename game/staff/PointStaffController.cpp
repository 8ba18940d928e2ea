/*
 * Steps an index through the route slots and keeps the point object on the slot it names. Update
 * refills empty slots, skips unset ones and moves the point each frame. Trigger entries change the
 * index, either through a delayed job or at once by the full-shelf rule. These paths share
 * currentIndex and waypoints, and isChangingIndex keeps a second delayed step from starting while
 * one is pending.
 */
#include "game/staff/PointStaffController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/shelving/Shelf.h"

namespace Game {

void PointStaffControllerBase::Start() {
    EnsureSlots();
    SetTransformActive(currentIndex);
}

void PointStaffControllerBase::OnDisable() {
    // A step cut short by switching the controller off would otherwise block every later one.
    isChangingIndex = false;
}

void PointStaffControllerBase::EnsureSlots() {
    // A longer list is kept as it is, and its extra entries take part in the cycle.
    if (waypoints.size() >= kSlots) return;
    // Slots 3 to 24 are written by the controller itself; a shorter list would be written past its end.
    engine::Log::Warning(Name() + ": " + TypeName() + ".waypoints has " + std::to_string(waypoints.size()) +
                         " entries, the route needs 25; adding empty ones");
    waypoints.resize(kSlots);
}

void PointStaffControllerBase::UpdateWaypointsIfRequired() {
    EnsureSlots();
    // Group 0 starts at slot 3 and group 6 at slot 21, so the last slot written here is 23 and the
    // overflow slot stays untouched.
    for (std::size_t group = 0; group < lines_.size(); ++group) FillLineGroup(waypoints, 3 + 3 * group, *this, lines_[group]);
}

void PointStaffControllerBase::Update() {
    UpdateWaypointsIfRequired();
    const int count = int(waypoints.size());
    if (currentIndex < 0 || currentIndex >= count) return;
    // Walks on to the next set slot, wrapping at the end. With 25 unset slots it stops after 25
    // steps, back at the index it started from.
    for (int tried = 0; !waypoints[std::size_t(currentIndex)]; ++tried) {
        if (tried == count) return;  // no slot is set
        currentIndex = (currentIndex + 1) % count;
    }
    engine::GameObject* point = pointObject.Get();
    if (!point) {
        ReportMissing("pointObject");
        return;
    }
    point->GetTransform().SetPosition(waypoints[std::size_t(currentIndex)]->Position());
}

// Switches an entry on and never off; an unset entry or an index out of range is ignored.
void PointStaffControllerBase::SetTransformActive(int index) {
    if (index < 0 || index >= int(waypoints.size())) return;
    if (engine::Transform* entry = waypoints[std::size_t(index)].Get()) entry->GetGameObject().SetActive(true);
}

void PointStaffControllerBase::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(CarrierTag(kind_)) && !isChangingIndex) {
        // Set before the job starts, so entries during the delay cannot step the route twice.
        isChangingIndex = true;
        StartJob(ChangeIndexWithDelay());
    }
    // The tag chooses which shelf reference is asked; an unset reference leaves the index alone.
    const std::pair<const char*, const engine::Ref<Shelf>*> shelves[] = {
        {"Shelf", &shelf},           {"ShelfKey", &shelfKey}, {"ShelfHead", &shelfHead}, {"ShelfPhone", &shelfPhone},
        {"ShelfLaptop", &shelfLaptop}, {"ShelfTv", &shelfTv},   {"ShelfWash", &shelfWash}, {"ShelfFridge", &shelfFridge},
    };
    for (const auto& [tag, target] : shelves)
        if (other.CompareTag(tag))
            if (const Shelf* s = target->Get()) ApplyFullShelfRule(*s);
}

void PointStaffControllerBase::ApplyFullShelfRule(const Shelf& target) {
    EnsureSlots();
    engine::Ref<engine::Transform>& overflow = waypoints[kOverflowSlot];
    if (!overflowWhileNeeded_) {
        if (target.IsFull())
            currentIndex = kOverflowSlot;
        else
            SetTransformActive(currentIndex);
        return;
    }
    if (target.IsFull()) {
        // A slot that is already set means the detour has begun, so another full shelf does not
        // throw the index back to 24.
        if (!overflow) {
            overflow = Garbage;
            currentIndex = kOverflowSlot;
        }
    } else {
        // Unsetting the slot takes it out of the cycle, because Update skips it: a step from 23 to
        // 24 then moves on to 0 if that slot is set.
        overflow = nullptr;
        SetTransformActive(currentIndex);
    }
}

engine::Job PointStaffControllerBase::ChangeIndexWithDelay() {
    co_await engine::WaitForSeconds{kStepDelay};
    SetTransformActive(currentIndex);
    // Uses the index as it is after the delay, which the full-shelf rule may have changed
    // meanwhile. In a list of 25, index 24 wraps to 0; unset slots are left for Update to skip.
    if (!waypoints.empty()) currentIndex = (currentIndex + 1) % int(waypoints.size());
    SetTransformActive(currentIndex);
    isChangingIndex = false;
}

}  // namespace Game
