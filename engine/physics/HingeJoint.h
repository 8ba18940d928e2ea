#pragma once
// A door leaf on a hinge. The leaf turns about `axis` through the point `anchor` (both local to
// the leaf at rest) and the joint poses the leaf's transform at every physics step. Character
// bodies walking into the leaf's solid box collider swing it open; a motor drives its speed
// towards `motor.targetVelocity` with at most `motor.force` of torque (a self-closing door sets
// the target speed against the angle). Angles are degrees, speeds degrees per second; the
// rest pose, taken at the first step, is angle 0.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
class CharacterBody;

struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // torque limit, N m
    bool freeSpin = false;     // the motor only speeds the leaf up, never brakes it
};

struct JointLimits {
    float min = 0;
    float max = 0;
};

class HingeJoint final : public Component {
public:
    Vector3 axis{0, 1, 0};
    Vector3 anchor{};
    bool useMotor = false;
    JointMotor motor;
    bool useLimits = false;
    JointLimits limits;
    float inertia = 1.0f;          // about the axis, kg m^2
    float angularDamping = 0.05f;  // per second
    // Share of the swing needed to clear a pushing character that one step of contact gives.
    float pushStrength = 1.0f;

    float Angle() const { return angle_; }
    float Velocity() const { return velocity_; }
    // Teleports the leaf (the pose follows at the next step); the speed is kept.
    void SetAngle(float degrees) { angle_ = degrees; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Step(float dt, const std::vector<CharacterBody*>& bodies);
    void Pose();

    PhysicsWorld* world_ = nullptr;
    float angle_ = 0;
    float velocity_ = 0;
    bool hasRest_ = false;
    Vector3 restPosition_{};
    Quaternion restRotation_{};
    Vector3 pivot_{};
    Vector3 worldAxis_{0, 1, 0};
};

}  // namespace engine
