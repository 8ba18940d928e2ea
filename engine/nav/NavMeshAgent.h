#pragma once
// An agent that walks the scene's navigation mesh. It records a request and the Navigation stage
// plans the path and moves it (request, then update), so that all agents plan at one point of
// the frame:
//
//   auto& agent = shopper.AddComponent<engine::NavMeshAgent>();
//   agent.SetSpeed(2.5f);
//   agent.SetDestination(shelfPoint);      // records the request; PathPending() is true
//   scene.Step(dt);                        // the Navigation stage plans the path and moves the agent
//   if (!agent.PathPending() && agent.RemainingDistance() <= agent.StoppingDistance()) { ... }
//
// The Navigation stage owns the object's position while the agent is enabled. Moving the
// transform from outside counts as a Warp. RemainingDistance() is measured along the path's
// corners; it reads infinity while a path is pending and 0 without a path.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class NavigationWorld;
namespace nav_detail {
class AgentCrowd;
}

class NavMeshAgent : public Component {
public:
    // False when the agent is not active on the mesh, or no mesh lies near `target`; the agent
    // then keeps its current path. An unreachable target gives a partial path to the nearest point.
    // Asking again for the destination the agent already has (within a millimetre) keeps the
    // current path as it is (PathPending() and RemainingDistance() stay as they were) and costs
    // next to nothing, so it may be called every frame.
    bool SetDestination(const Vector3& target);
    // The path's end once planned (the nearest reachable point for a partial path), the request
    // snapped to the mesh while pending, the agent's own position without a path.
    Vector3 Destination() const;
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` at once; a destination is planned again
    // in the next Navigation stage. False (and no move) when no mesh lies near.
    bool Warp(const Vector3& position);

    float Speed() const { return speed_; }
    void SetSpeed(float value);
    // Degrees per second for the body's turn towards its velocity.
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float value);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float value);
    // The agent stops once the remaining distance is within this.
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float value);
    // Slow down ahead of the goal so the stop lands within the stopping distance.
    bool AutoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool on) { autoBraking_ = on; }
    // Whether the Navigation stage turns the body towards the direction of travel.
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }
    // A stopped agent brakes and stands, keeping its path; clearing it walks on.
    bool IsStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    // Body size for avoiding other agents; the mesh keeps its own baked agent size.
    float Radius() const { return radius_; }
    void SetRadius(float value);
    float Height() const { return height_; }
    void SetHeight(float value);

    Vector3 Velocity() const { return velocity_; }
    // Where the agent wants to go this frame, avoidance included.
    Vector3 DesiredVelocity() const { return desiredVelocity_; }
    float RemainingDistance() const { return remainingDistance_; }
    bool PathPending() const { return pathPending_; }
    bool HasPath() const { return hasPath_; }
    NavPathStatus PathStatus() const { return pathStatus_; }
    bool IsOnNavMesh() const { return isOnNavMesh_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    friend class nav_detail::AgentCrowd;

    void ClearPathState();

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool autoBraking_ = true;
    bool updateRotation_ = true;
    bool isStopped_ = false;

    // Written by the navigation service.
    NavigationWorld* world_ = nullptr;
    int slot_ = -1;
    // Beside the request: asking again for the same destination reads only this line.
    bool pathPending_ = false;
    bool hasPath_ = false;
    Vector3 requested_;
    Vector3 snappedDestination_;
    Vector3 pathEnd_;
    Vector3 velocity_;
    Vector3 desiredVelocity_;
    float remainingDistance_ = 0;
    bool isOnNavMesh_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::Invalid;
};

}  // namespace engine
