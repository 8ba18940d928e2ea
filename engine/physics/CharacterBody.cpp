/*
 * Joins the character to its scene's physics world while enabled, and turns its local radius,
 * height and centre into an upright world cylinder.
 */
#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void CharacterBody::OnEnable() { GetScene().Service<PhysicsWorld>().Register(*this); }

void CharacterBody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void CharacterBody::WorldCylinder(Vector3& worldCenter, float& worldRadius, float& bottom, float& top) const {
    const Transform& t = GetTransform();
    const Vector3 s = t.LossyScale();
    worldCenter = t.Position() + t.Rotation() * Vector3::Scale(s, center);
    // The wider ground scale keeps the cylinder round: radius 0.5 under scale (2, 1, 3) gives 1.5.
    worldRadius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    const float h = std::fabs(height * s.y);
    bottom = worldCenter.y - h * 0.5f;
    top = worldCenter.y + h * 0.5f;
}

}  // namespace engine
