#pragma once
// A place where a character does something by standing in its trigger volume. The two events
// drive the floor-marker animation; which carriers count is each area's own rule.
#include "engine/core/Event.h"

namespace engine {
class Collider;
}

namespace Game {

class IInteractionArea {
public:
    virtual ~IInteractionArea() = default;
    virtual void OnTriggerEnter(engine::Collider& other) = 0;
    virtual void OnTriggerExit(engine::Collider& other) = 0;

    engine::Event<> Entered;
    engine::Event<> Exited;
};

}  // namespace Game
