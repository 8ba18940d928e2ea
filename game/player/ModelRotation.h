#pragma once
// Turns the visible character model (a child of the walker's root) to face where it walks.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Game {

class ModelRotation : public engine::Component {
public:
    // World rotation with forward along `direction` and world up; no turning speed.
    void Rotate(const engine::Vector3& direction);
};

}  // namespace Game
