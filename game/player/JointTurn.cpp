#include "game/player/JointTurn.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game {

engine::Quaternion JointTurn::Turn(float xDegrees, float yDegrees, float zDegrees) {
    const float degrees[3] = {xDegrees, yDegrees, zDegrees};
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        // A NaN never compares equal, so it is never mistaken for the kept angle.
        if (degrees[axis] == degrees_[axis]) continue;
        const float half = degrees[axis] * (0.5f * engine::Mathf::Deg2Rad);
        sin_[axis] = std::sin(half);
        cos_[axis] = std::cos(half);
        degrees_[axis] = degrees[axis];
        moved = true;
    }
    if (!moved) return rotation_;
    const float sx = sin_[0], cx = cos_[0], sy = sin_[1], cy = cos_[1], sz = sin_[2], cz = cos_[2];
    // qy * qx * qz expanded, as Quaternion::Euler does in double.
    rotation_ = {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                 cy * cx * cz + sy * sx * sz};
    return rotation_;
}

}  // namespace Game
