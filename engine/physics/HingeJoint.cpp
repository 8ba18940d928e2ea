/*
 * Turns a door leaf about a fixed hinge, one step at a time. Step changes the speed by touching
 * characters, then the motor, then damping; it adds the speed to the angle and holds that within
 * the limits. Pose then rebuilds the transform from the rest pose and the angle, so rounding does
 * not pile up and outside edits to the transform are overwritten.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void HingeJoint::OnEnable() { GetScene().Service<PhysicsWorld>().Register(*this); }

void HingeJoint::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void HingeJoint::Step(float dt, const std::vector<CharacterBody*>& bodies) {
    Transform& t = GetTransform();
    // Captured once and before the dt check, so even a zero-length step fixes the hinge for good.
    if (!hasRest_) {
        hasRest_ = true;
        restPosition_ = t.Position();
        restRotation_ = t.Rotation();
        worldAxis_ = (restRotation_ * axis).Normalized();
        if (worldAxis_.IsZero()) worldAxis_ = Vector3::Up;
        pivot_ = t.TransformPoint(anchor);
    }
    if (dt <= 0) return;

    // Characters in the leaf: give it the swing that would clear each of them this step.
    const auto* leaf = GetComponent<BoxCollider>();
    if (leaf && leaf->IsRegistered() && !leaf->isTrigger) {
        const Footprint f = FootprintOf(leaf->ComputeWorldShape());
        for (const CharacterBody* body : bodies) {
            if (!body->IsActiveAndEnabled() || &body->GetGameObject() == &GetGameObject()) continue;
            Vector3 c;
            float r, bottom, top;
            body->WorldCylinder(c, r, bottom, top);
            CirclePush push;
            if (f.maxY < bottom || f.minY > top || !PushCircleOut(f, c.x, c.z, r, push)) continue;
            const Vector3 lever{push.contactX - pivot_.x, 0, push.contactZ - pivot_.z};
            const float leverLength = lever.Magnitude();
            if (leverLength < 1e-3f || push.depth <= 0) continue;
            // How the contact point moves per radian of turn; the leaf must leave along -push.
            const Vector3 perRadian = (Quaternion::AngleAxis(1.0f, worldAxis_) * lever - lever) * Mathf::Rad2Deg;
            // Distance the contact moves along -push per radian; its sign tells which way to turn.
            const float along = -(perRadian.x * push.x + perRadian.z * push.z) / push.depth;
            // Pushing towards the hinge line only presses the leaf against its pin.
            if (std::fabs(along) < 0.2f * leverLength) continue;
            // Depth over distance per radian is the turn in radians: 0.1 deep at 1 per radian in
            // 0.02 s wants about 286 degrees per second.
            const float wanted = push.depth / along * Mathf::Rad2Deg / dt;
            if ((wanted > 0 && velocity_ < wanted) || (wanted < 0 && velocity_ > wanted))
                velocity_ += (wanted - velocity_) * Mathf::Clamp01(pushStrength);
        }
    }

    if (useMotor && motor.force > 0 && inertia > 0) {
        const float target = motor.targetVelocity;
        float change = target - velocity_;
        // Torque over inertia is radians per second squared: force 2, inertia 1 and dt 0.02 allow
        // a change of about 2.3 degrees per second.
        const float most = motor.force / inertia * Mathf::Rad2Deg * dt;
        const bool speedsUp = velocity_ * target >= 0 && std::fabs(velocity_) < std::fabs(target);
        if (motor.freeSpin && !speedsUp) change = 0;
        velocity_ += Mathf::Clamp(change, -most, most);
    }
    // Dividing, unlike multiplying by 1 - damping * dt, cannot flip the speed's sign when the
    // product exceeds 1.
    velocity_ /= 1.0f + std::max(0.0f, angularDamping) * dt;
    angle_ += velocity_ * dt;
    if (useLimits) {
        const float lo = std::min(limits.min, limits.max), hi = std::max(limits.min, limits.max);
        if (angle_ < lo) {
            angle_ = lo;
            // Only speed heading further out is dropped, so the leaf can swing back from the stop
            // at once.
            velocity_ = std::max(velocity_, 0.0f);
        } else if (angle_ > hi) {
            angle_ = hi;
            velocity_ = std::min(velocity_, 0.0f);
        }
    }
    Pose();
}

void HingeJoint::Pose() {
    const Quaternion q = Quaternion::AngleAxis(angle_, worldAxis_);
    GetTransform().SetPositionAndRotation(pivot_ + q * (restPosition_ - pivot_), q * restRotation_);
}

}  // namespace engine
