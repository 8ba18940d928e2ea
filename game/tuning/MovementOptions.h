#pragma once
// The player's walking speed, mirrored to the progress store under "MoveSpeed".
#include <cstdint>

#include "engine/core/Component.h"

namespace Game {

class MovementOptions : public engine::Component {
public:
    std::int32_t MoveSpeed() const { return _moveSpeed; }
    void LoadMoveSpeed();
    void SaveMoveSpeed();

    std::int32_t _moveSpeed = 0;  // scene-authored, world units per second
};

}  // namespace Game
