#pragma once
// A walker: raises Moved while it walks and Stoped while it stands, on every tick of that state.
// The argument is true when the walker's carry stack is empty (no goods and no box).
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Game {

class Mover : public engine::Component {
public:
    engine::Event<bool> Moved;
    engine::Event<bool> Stoped;

protected:
    Mover() = default;
    virtual void Move() = 0;
};

}  // namespace Game
