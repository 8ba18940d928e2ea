#pragma once
// Route controllers lead one staff tier by moving a route point (`pointObject`, which the tier's
// character has in its route). The controller's own trigger volume travels with the point: when
// the tier's staff member walks into it, the point steps to the next set slot three seconds
// later; when the point lands on a full shelf, it goes to the overflow slot 24 instead. Slots
// 0 to 2 (the mouse line) are set in the scene, 3 to 23 fill themselves as lines open, three
// per line: its station point, the middle point, its shelf point. The tiers differ in the order
// of the lines and in the Mid tier's overflow, which exists only while a shelf is full.
//
//   auto& route = point.AddComponent<Game::PointStaffController>();  // on the point's object
//   static_cast<Game::StaffRouteNodes&>(route) = nodes;
//   route.pointObject = &point;  route.waypoints = {mid, station, shelfPoint, ...};  // 25 slots
//   route.shelf = &mouseShelf;  route.shelfKey = &keyboardShelf;  ...
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "game/goods/Carrier.h"
#include "game/staff/StaffRoute.h"

namespace Game {

class Shelf;

class PointStaffControllerBase : public engine::Component, public StaffRouteNodes {
public:
    static constexpr std::size_t kSlots = 25;
    static constexpr int kOverflowSlot = 24;
    static constexpr float kStepDelay = 3;

    CarrierKind Kind() const { return kind_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void UpdateWaypointsIfRequired();
    void SetTransformActive(int index);
    engine::Job ChangeIndexWithDelay();

    // Scene-authored.
    engine::Ref<engine::GameObject> pointObject;
    RouteSlots waypoints;
    int currentIndex = 0;
    engine::Ref<engine::Transform> Garbage;  // the Mid tier's overflow point
    bool isChangingIndex = false;
    engine::Ref<Shelf> shelf, shelfKey, shelfHead, shelfPhone, shelfLaptop, shelfTv, shelfFridge, shelfWash;

protected:
    // `lines`: the lines of slot groups 3-5, 6-8, ... 21-23, in that order.
    PointStaffControllerBase(CarrierKind kind, const std::array<StaffLine, kStaffLineCount>& lines, bool overflowWhileNeeded)
        : kind_(kind), lines_(lines), overflowWhileNeeded_(overflowWhileNeeded) {}

private:
    void ApplyFullShelfRule(const Shelf& target);
    void EnsureSlots();

    CarrierKind kind_;
    std::array<StaffLine, kStaffLineCount> lines_;
    bool overflowWhileNeeded_;
};

// Tier Staff: keyboard, headphone, phone, laptop, television, washing machine, freezer.
class PointStaffController : public PointStaffControllerBase {
public:
    PointStaffController()
        : PointStaffControllerBase(CarrierKind::Staff,
                                   {StaffLine::Keyboard, StaffLine::Head, StaffLine::Phone, StaffLine::Laptop, StaffLine::Tv,
                                    StaffLine::Wash, StaffLine::Fridge},
                                   false) {}
};

// Tier StaffJr: phone, laptop, keyboard, headphone, freezer, television, washing machine.
class PointStaffControllerJr : public PointStaffControllerBase {
public:
    PointStaffControllerJr()
        : PointStaffControllerBase(CarrierKind::StaffJr,
                                   {StaffLine::Phone, StaffLine::Laptop, StaffLine::Keyboard, StaffLine::Head, StaffLine::Fridge,
                                    StaffLine::Tv, StaffLine::Wash},
                                   false) {}
};

// Tier StaffMid: headphone, keyboard, television, washing machine, phone, freezer, laptop; a full
// shelf sends the point to `Garbage`, put into slot 24 for as long as it is needed.
class PointStaffControllerMid : public PointStaffControllerBase {
public:
    PointStaffControllerMid()
        : PointStaffControllerBase(CarrierKind::StaffMid,
                                   {StaffLine::Head, StaffLine::Keyboard, StaffLine::Tv, StaffLine::Wash, StaffLine::Phone,
                                    StaffLine::Fridge, StaffLine::Laptop},
                                   true) {}
};

}  // namespace Game
