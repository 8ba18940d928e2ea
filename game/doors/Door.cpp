/*
 * Start copies the hinge's whole motor, so Update's write-back changes the target velocity and
 * keeps the other settings.
 */
#include "game/doors/Door.h"

namespace Game {

void Door::Start() {
    if (const engine::HingeJoint* h = hinge.Get()) motor = h->motor;
}

void Door::Update() {
    engine::HingeJoint* h = hinge.Get();
    if (!h) {
        ReportMissing("hinge");
        return;
    }
    angle = h->Angle();
    motor.targetVelocity = -angle;
    h->motor = motor;
}

}  // namespace Game
