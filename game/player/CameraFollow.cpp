/*
 * Places the camera from the player's position, reading both offsets afresh each late tick.
 */
#include "game/player/CameraFollow.h"

#include "engine/core/Transform.h"
#include "game/carriers/Player.h"

namespace Game {

void CameraFollow::LateUpdate() {
    const Player* player = _target.Get();
    if (!player) {
        ReportMissing("_target");
        return;
    }
    const engine::Vector3 p = player->GetTransform().Position();
    engine::Transform& camera = GetTransform();
    camera.SetPosition(p + _offsetPosition);
    // Comes after the move, because the viewing direction depends on where the camera stands.
    camera.LookAt(p + _offsetRotation, engine::Vector3::Up);
}

}  // namespace Game
