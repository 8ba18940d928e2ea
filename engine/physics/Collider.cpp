/*
 * Ties a collider's stay in the physics world to being enabled, and turns its local fields into
 * world shapes. The shape methods read the transform afresh and place the centre by scale, then
 * rotation, then position. Sizes use absolute scales, so a mirrored object does not turn them
 * negative.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
Pose WorldPose(const Transform& t) { return {t.Position(), t.Rotation(), t.LossyScale()}; }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 PointOf(const Pose& p, const Vector3& local) { return p.position + p.rotation * Vector3::Scale(p.scale, local); }
}  // namespace

int Collider::Layer() const { return GetGameObject().Layer(); }

void Collider::OnEnable() { GetScene().Service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

// Outside a registration slot_ names no place in the world's list, so the call does nothing.
void Collider::MarkChanged() {
    if (world_ && seq_ != 0) world_->Queue(slot_);
}

WorldShape BoxCollider::ComputeWorldShape() const {
    const Pose p = WorldPose(GetTransform());
    // Half extents are passed: a size of 2 under scale -3 gives 3.
    return WorldShape::Box(PointOf(p, center), Abs(Vector3::Scale(size, p.scale)) * 0.5f, p.rotation);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    const Pose p = WorldPose(GetTransform());
    const Vector3 s = Abs(p.scale);
    return WorldShape::Sphere(PointOf(p, center), radius * std::max({s.x, s.y, s.z}));
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    const Pose p = WorldPose(GetTransform());
    const Vector3 s = Abs(p.scale);
    Vector3 axis;
    float along = 0, across = 0;
    switch (direction) {
        case Axis::X: axis = Vector3::Right, along = s.x, across = std::max(s.y, s.z); break;
        case Axis::Y: axis = Vector3::Up, along = s.y, across = std::max(s.x, s.z); break;
        case Axis::Z: axis = Vector3::Forward, along = s.z, across = std::max(s.x, s.y); break;
    }
    const float r = std::fabs(radius) * across;
    // Half the distance between the cap centres: height 2, radius 0.5 and scale 1 give 1 - 0.5 =
    // 0.5. A height under twice the radius is held at 0, which leaves a sphere.
    const float halfSegment = std::max(0.0f, std::fabs(height) * along * 0.5f - r);
    const Vector3 c = PointOf(p, center);
    const Vector3 d = p.rotation * axis * halfSegment;
    return WorldShape::Capsule(c - d, c + d, r);
}

}  // namespace engine
