#include "game/player/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/carriers/Player.h"

namespace Game {

void CameraFollow::LateUpdate() {
    const Player* player = _target.Get();
    if (!player) {
        if (!reportedTarget_) engine::Log::Warning("CameraFollow on " + Name() + ": no _target");
        reportedTarget_ = true;
        return;
    }
    const engine::Vector3 p = player->GetTransform().Position();
    engine::Transform& camera = GetTransform();
    camera.SetPosition(p + _offsetPosition);
    camera.LookAt(p + _offsetRotation, engine::Vector3::Up);
}

}  // namespace Game
