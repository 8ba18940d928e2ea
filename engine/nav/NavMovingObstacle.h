#pragma once
// A body moved by its own code (the joystick-driven player) that the crowd's agents steer
// around and are pushed away from, as from another agent. The crowd never moves it: each
// Navigation stage it takes the body's position and the velocity it moved at since the last one.
//
//   auto& avoid = player.AddComponent<engine::NavMovingObstacle>();
//   avoid.SetRadius(0.4f);
#include "engine/core/Component.h"

namespace engine {

class NavigationWorld;
namespace nav_detail {
class AgentCrowd;
}

class NavMovingObstacle final : public Component {
public:
    float Radius() const { return radius_; }
    // ArgumentError("value") unless positive and finite.
    void SetRadius(float value);
    float Height() const { return height_; }
    void SetHeight(float value);
    // Whether the crowd holds it this frame (false while it stands off the mesh).
    bool IsOnNavMesh() const { return onMesh_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav_detail::AgentCrowd;
    NavigationWorld* world_ = nullptr;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool onMesh_ = false;
    int slot_ = -1;
};

}  // namespace engine
