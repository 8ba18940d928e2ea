#pragma once
// Keeps the camera locked to the player: a fixed offset, looking at a point near the player.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Game {

class Player;

class CameraFollow : public engine::Component {
public:
    // After every frame tick, so the player has already moved this frame.
    void LateUpdate() override;

    // Scene-authored.
    engine::Ref<Player> _target;
    engine::Vector3 _offsetPosition{};
    engine::Vector3 _offsetRotation{};  // the look-at point's offset from the player

private:
};

}  // namespace Game
