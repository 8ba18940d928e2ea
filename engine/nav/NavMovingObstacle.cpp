/*
 * Checks the body's size and keeps it registered with the scene's NavigationWorld while the
 * component is enabled.
 */
#include "engine/nav/NavMovingObstacle.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationWorld.h"

namespace engine {
namespace {
float Positive(float value) {
    // Zero and below fail the first test, infinity the second; throwing before the assignment
    // leaves the old size in place.
    if (!(value > 0) || !std::isfinite(value)) throw ArgumentError("value");
    return value;
}
}  // namespace

void NavMovingObstacle::SetRadius(float value) { radius_ = Positive(value); }

void NavMovingObstacle::SetHeight(float value) { height_ = Positive(value); }

void NavMovingObstacle::OnEnable() {
    world_ = &GetScene().Service<NavigationWorld>();
    world_->Register(*this);
}

void NavMovingObstacle::OnDisable() {
    if (world_) world_->Unregister(*this);
}

}  // namespace engine
