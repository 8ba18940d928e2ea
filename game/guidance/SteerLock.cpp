/*
 * Switches the stick purely by enabling and disabling, without remembering the state it had
 * before.
 */
#include "game/guidance/SteerLock.h"

namespace Game {

void SteerLock::OnEnable() {
    if (engine::Joystick* stick = joystick.Get())
        stick->SetEnabled(false);
    else
        ReportMissing("joystick");
}

void SteerLock::OnDisable() {
    if (engine::Joystick* stick = joystick.Get()) stick->SetEnabled(true);
}

}  // namespace Game
