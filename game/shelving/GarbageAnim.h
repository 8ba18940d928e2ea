#pragma once
// Opens the bin's lid while the player stands at it; staff and clients leave it shut.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace Game {

class GarbageAnim : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Scene-authored: the bin's controller, with the bool parameter "Open".
    engine::Ref<engine::Animator> animator;
};

}  // namespace Game
