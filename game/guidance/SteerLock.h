#pragma once
// Holds the player still while its object shows: the camera sequences' overlay panel carries one,
// so a cut to another camera never leaves the player walking blind. The stick is switched off
// (a held press is let go, keys read zero) and on again when the object hides.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Joystick.h"

namespace Game {

class SteerLock : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Joystick> joystick;  // scene-authored
};

}  // namespace Game
