/*
 * Checks the arguments given to an agent and forwards its requests to the scene's NavigationWorld,
 * which OnEnable looks up and stores. A bad number throws before any field changes, while a
 * destination asked of an inactive agent is only logged and refused. Path state sits in the
 * agent's own fields, so it can be read or cleared without the service.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationWorld.h"

namespace engine {
namespace {
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The negated comparison makes NaN fail too, as comparing with NaN is false. Zero passes here but
// not in Positive.
float NonNegative(float value, const char* name) {
    if (!(value >= 0) || !std::isfinite(value)) throw ArgumentError(name);
    return value;
}

float Positive(float value, const char* name) {
    if (!(value > 0) || !std::isfinite(value)) throw ArgumentError(name);
    return value;
}
}  // namespace

void NavMeshAgent::OnEnable() {
    world_ = &GetScene().Service<NavigationWorld>();
    world_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!IsFinite(target)) throw ArgumentError("target");
    if (!IsActiveAndEnabled() || !world_) {
        Log::Error(Name() + ": SetDestination needs an active and enabled agent");
        return false;
    }
    return world_->RequestDestination(*this, target);
}

Vector3 NavMeshAgent::Destination() const {
    // Pending is tested first, so a new request is reported even while hasPath_ still describes an
    // older path.
    if (pathPending_) return snappedDestination_;
    if (hasPath_) return pathEnd_;
    return GetTransform().Position();
}

void NavMeshAgent::ResetPath() {
    if (world_ && slot_ >= 0)
        world_->ResetAgentPath(*this);
    else
        ClearPathState();
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!IsFinite(position)) throw ArgumentError("position");
    // Unlike SetDestination, this works before the first OnEnable: with world_ still null, the
    // service comes from the scene.
    NavigationWorld& world = world_ ? *world_ : GetScene().Service<NavigationWorld>();
    return world.WarpAgent(*this, position);
}

void NavMeshAgent::ClearPathState() {
    pathPending_ = false;
    hasPath_ = false;
    remainingDistance_ = 0;
}

void NavMeshAgent::SetSpeed(float value) { speed_ = NonNegative(value, "value"); }

void NavMeshAgent::SetAngularSpeed(float value) { angularSpeed_ = NonNegative(value, "value"); }

void NavMeshAgent::SetAcceleration(float value) { acceleration_ = NonNegative(value, "value"); }

void NavMeshAgent::SetStoppingDistance(float value) { stoppingDistance_ = NonNegative(value, "value"); }

void NavMeshAgent::SetRadius(float value) { radius_ = Positive(value, "value"); }

void NavMeshAgent::SetHeight(float value) { height_ = Positive(value, "value"); }

}  // namespace engine
