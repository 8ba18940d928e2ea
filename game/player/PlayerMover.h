#pragma once
// Walks the player with the on-screen joystick, one step per physics tick: the stick's
// deflection times MoveSpeed, in the root's own axes. Only the model child turns.
// Stoped or Moved is raised on every tick of that state with the carry stack's empty flag.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Joystick.h"
#include "game/carriers/Player.h"
#include "game/player/ModelRotation.h"
#include "game/player/Mover.h"
#include "game/tuning/MovementOptions.h"

namespace Game {

class PlayerMover : public Mover {
public:
    void Awake() override;
    void FixedUpdate() override;

    // Scene-authored.
    engine::Ref<engine::Joystick> _joystick;
    engine::Ref<MovementOptions> _options;
    engine::Ref<ModelRotation> _model;
    engine::Ref<engine::GameObject> walkAudio;
    // The carrier component on the same object (found at creation when left unset).
    engine::Ref<Player> _player;

protected:
    void Move() override;

private:
    void SetWalkAudio(bool active);
    // Raises `event` with the stack's empty flag, if anybody listens and the stack is known.
    // A missing reference is reported once (ReportMissing), not fifty times a second.
    void Raise(engine::Event<bool>& event);
};

}  // namespace Game
