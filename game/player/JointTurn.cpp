#include "game/player/JointTurn.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game {

HalfTurn HalfTurn::Of(float degrees) {
    // Most axes of a pose stand at zero.
    if (degrees == 0) return {};
    const float half = degrees * (0.5f * engine::Mathf::Deg2Rad);
    return {std::sin(half), std::cos(half)};
}

}  // namespace Game
