/*
 * Snaps the model to a walking direction in world space, whichever way its parent faces.
 */
#include "game/player/ModelRotation.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Game {

void ModelRotation::Rotate(const engine::Vector3& direction) {
    GetTransform().SetRotation(engine::Quaternion::LookRotation(direction, engine::Vector3::Up));
}

}  // namespace Game
