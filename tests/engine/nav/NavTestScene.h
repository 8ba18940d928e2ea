#pragma once
// A 20 x 20 floor with a wall of 2 x 6 in its middle, shared by the navigation tests.
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationWorld.h"

namespace nav_test {

inline const engine::NavBox kFloor{{0, -0.05f, 0}, {10, 0.05f, 10}, 0};
inline const engine::NavBox kWall{{0, 1, 0}, {1, 1, 3}, 0};
// Spans the whole floor, cutting it in two.
inline const engine::NavBox kSplitter{{0, 1, 0}, {0.5f, 1, 11}, 0};

// Horizontal distance from p to the box's footprint; negative inside.
inline float FootprintDistance(const engine::NavBox& box, const engine::Vector3& p) {
    const engine::Vector3 local = engine::Quaternion::Inverse(engine::Quaternion::Euler(0, box.yawDegrees, 0)) * (p - box.center);
    const float dx = std::fabs(local.x) - box.halfExtents.x;
    const float dz = std::fabs(local.z) - box.halfExtents.z;
    if (dx < 0 && dz < 0) return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

inline engine::NavigationWorld& BuildWorld(engine::Scene& scene, std::initializer_list<engine::NavBox> obstacles) {
    auto& nav = scene.Service<engine::NavigationWorld>();
    nav.AddFloor(kFloor);
    for (const auto& o : obstacles) nav.AddObstacle(o);
    nav.Build();
    return nav;
}

}  // namespace nav_test
