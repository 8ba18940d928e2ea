#include "game/doors/Door.h"

#include "engine/core/Log.h"

namespace Game {

void Door::Start() {
    if (const engine::HingeJoint* h = hinge.Get()) motor = h->motor;
}

void Door::Update() {
    engine::HingeJoint* h = hinge.Get();
    if (!h) {
        if (!warned_) engine::Log::Warning(Name() + ": no hinge");
        warned_ = true;
        return;
    }
    angle = h->Angle();
    motor.targetVelocity = -angle;
    h->motor = motor;
}

}  // namespace Game
