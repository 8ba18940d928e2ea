/*
 * Drives the truck by an index into the waypoint list, which goes up on each arrival and equals
 * the list size once the route is done. Reaching the end sets canSpawn on the product manager; in
 * return its productCount is read each frame to show or hide the cargo. StartTruckMovement puts
 * the index back to 0 for another trip.
 */
#include "game/deliveries/WaypointSystem.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "game/deliveries/ProductManager.h"

namespace Game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void WaypointSystem::Start() {
    if (waypoints.empty()) {
        engine::Log::Error("Waypoint array is empty. Please assign waypoints.");
        noRoute_ = true;
        isMoving = false;
    }
    if (!productManager) ReportMissing("productManager");
}

void WaypointSystem::StartTruckMovement() {
    if (noRoute_) return;
    isMoving = true;
    currentWaypointIndex = 0;
}

void WaypointSystem::Update() {
    if (isMoving) TruckMove();

    const ProductManager* manager = productManager.Get();
    const int pending = manager ? manager->productCount : 0;
    // The index keeps its last value after the route ends, so the cargo stays visible at the stop
    // while productCount is above 0.
    if (currentWaypointIndex > 2 && pending > 0) {
        SetActive(boxes, true);
        saidEmpty_ = false;
    } else {
        SetActive(boxes, false);
        // Said once each time the truck comes to stand empty, not on every frame after.
        if (currentWaypointIndex > 2 && pending == 0 && !saidEmpty_) {
            engine::Log::Info("olur yeriz");
            saidEmpty_ = true;
        }
    }
}

void WaypointSystem::TruckMove() {
    if (currentWaypointIndex >= int(waypoints.size())) return;
    const Waypoint& w = waypoints[std::size_t(currentWaypointIndex)];
    engine::Transform& truck = GetTransform();
    const float dt = GetTime().DeltaTime();
    SetActive(horn, false);
    if (const engine::Transform* point = w.point.Get()) {
        // The factor is a share of the remaining turn: speed 5 at 0.02 s gives 0.1. The clamp
        // keeps a long frame from turning past the target.
        truck.SetRotation(engine::Quaternion::Lerp(truck.Rotation(), w.targetRotation, engine::Mathf::Clamp01(w.rotationSpeed * dt)));
        const engine::Vector3 target = point->Position();
        truck.SetPosition(engine::Vector3::MoveTowards(truck.Position(), target, w.moveSpeed * dt));
        if (engine::Vector3::Distance(truck.Position(), target) < 0.1f) ++currentWaypointIndex;
    } else {
        // A missing point would hold the truck there for ever; drive on to the next one.
        ReportMissing("waypoints[" + std::to_string(currentWaypointIndex) + "].point");
        ++currentWaypointIndex;
    }
    // Checked after both branches, so a missing last point also finishes the route.
    if (currentWaypointIndex == int(waypoints.size())) {
        if (ProductManager* manager = productManager.Get()) manager->canSpawn = true;
        SetActive(horn, true);
        isMoving = false;
        engine::Log::Info("All waypoints reached.");
    }
}

}  // namespace Game
