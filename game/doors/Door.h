#pragma once
// A swinging door on the physics hinge: people push the leaf open, and every frame the hinge's
// motor is aimed back at the rest angle with a speed equal to the deflection (30 degrees open:
// -30 degrees a second), so the door slows as it closes. Force and free spin stay as the scene
// set them on the hinge.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/HingeJoint.h"

namespace Game {

class Door : public engine::Component {
public:
    void Start() override;
    void Update() override;

    engine::Ref<engine::HingeJoint> hinge;  // scene-authored; the leaf's hinge
    engine::JointMotor motor;               // copied from the hinge when the door first runs
    float angle = 0;                        // the hinge angle last read
};

}  // namespace Game
