#pragma once
// Hired staff: a worker that walks its route (`waypoints`, in index order, cycled) on the
// navigation agent of its own object. Stations feed its carry stack while it stands in them and
// shelves empty it, as for the player; the character itself only walks, turns, plays Idle, Move
// and MoveBox, and re-aims at its current route entry a while after entering a shelf ("Shelf")
// or a spawner ("Spawner") volume. A route controller usually moves one point of the route.
//
//   auto& staff = member.AddComponent<Game::StaffCharacter>();   // tag "Staff" on the volume
//   staff.inventory = &stack;  staff.waypoints = {&routePoint};  staff._animator = &animator;
//
// The three tiers differ only in their carry stack's type and their tag. A member that makes no
// headway towards its destination for `stuckSeconds` says so in the log and plans a new path, or,
// held just short of it (someone standing on the spot), goes on as if it had arrived.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/goods/Carrier.h"
#include "game/goods/Inventory.h"
#include "game/player/AnimationUnitView.h"
#include "game/staff/StaffRoute.h"

namespace Game {

class Shelf;

class StaffCharacterBase : public AnimationUnitView, public StaffRouteNodes {
public:
    static constexpr const char* kSpeedKey = "maxSpeed";
    static constexpr float kArriveDistance = 0.1f;
    // Headway counts once the remaining distance shrank by this, or by a fifth near the end
    // where the agent brakes.
    static constexpr float kProgressStep = 0.25f;
    // A member held this near its destination goes on as if it had arrived.
    static constexpr float kCloseEnough = 0.5f;

    CarrierKind Kind() const { return kind_; }
    // The tier's carry stack (`inventory` of the tier's type).
    virtual CarryInventory* Stack() const = 0;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void GoToWaypoint(int waypointIndex);
    void GoToShelf(int shelfIndex);
    // Fills the route's 24 slots (three per line) from the open lines, then re-aims.
    void UpdateWaypointsIfRequired();
    void SaveSpeed() const;
    void LoadSpeed();

    engine::Job WaitAtShelf();
    engine::Job WaitAtSpawner();

    // Times the member was found stuck and sent on a new path.
    int StuckRecoveries() const { return stuckRecoveries_; }

    engine::Ref<engine::NavMeshAgent> agent;  // taken from the own object at the first run
    RouteSlots waypoints;
    int currentWaypointIndex = 0;
    float waitTime = 2;         // after a "Spawner" volume
    float spawnerWaitTime = 2;  // after a "Shelf" volume
    std::vector<engine::Ref<Shelf>> shelves;
    float maxSpeed = 2;
    float turnSpeed = 120;
    float stuckSeconds = 4;
    bool isMoving = false;
    bool isFull = false;  // holds the route: arrivals go to entry 0 and entries start no waits

protected:
    explicit StaffCharacterBase(CarrierKind kind) : kind_(kind) {}

private:
    bool HasGoods() const;
    void SendTo(const engine::Vector3& target, bool force = false);
    void Turn();
    void WatchProgress();

    CarrierKind kind_;
    // The destination last handed to the agent: an arrival re-aiming at a point that has not
    // moved needs no new path.
    engine::Vector3 target_{};
    bool hasTarget_ = false;
    float bestRemaining_ = 0;
    float lastProgressTime_ = 0;
    int stuckRecoveries_ = 0;
};

class StaffCharacter : public StaffCharacterBase {
public:
    StaffCharacter() : StaffCharacterBase(CarrierKind::Staff) {}
    CarryInventory* Stack() const override { return inventory.Get(); }
    engine::Ref<Inventory1> inventory;
};

class StaffCharacterJr : public StaffCharacterBase {
public:
    StaffCharacterJr() : StaffCharacterBase(CarrierKind::StaffJr) {}
    CarryInventory* Stack() const override { return inventory.Get(); }
    engine::Ref<Inventory2> inventory;
};

class StaffCharacterMid : public StaffCharacterBase {
public:
    StaffCharacterMid() : StaffCharacterBase(CarrierKind::StaffMid) {}
    CarryInventory* Stack() const override { return inventory.Get(); }
    engine::Ref<Inventory3> inventory;
};

}  // namespace Game
