#pragma once
// The delivery truck: once started it drives from where it stands through its waypoints, one
// step a frame, turning towards each leg's rotation. On the last one it sounds the horn and
// lets the order be unloaded. It shows its cargo while an order is on its way.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Game {

class ProductManager;

class WaypointSystem : public engine::Component {
public:
    struct Waypoint {
        engine::Ref<engine::Transform> point;
        engine::Quaternion targetRotation = engine::Quaternion::Identity;
        float moveSpeed = 5;      // units per second
        float rotationSpeed = 5;  // interpolation factor per second
    };

    void Start() override;
    void Update() override;

    // Off towards waypoint 0 from wherever the truck stands.
    void StartTruckMovement();
    // One driving step of the current frame.
    void TruckMove();

    bool RouteFinished() const { return currentWaypointIndex >= int(waypoints.size()); }

    // Scene-authored.
    std::vector<Waypoint> waypoints;
    engine::Ref<ProductManager> productManager;
    engine::Ref<engine::GameObject> horn;
    engine::Ref<engine::GameObject> boxes;

    int currentWaypointIndex = 0;
    bool isMoving = false;

private:
    bool noRoute_ = false;
    bool saidEmpty_ = false;
};

}  // namespace Game
