#pragma once
// Switches an object on a fixed delay after the player first walks in. Nothing is stored: after
// a restart the object waits for the player again.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"

namespace Game {

class ShelfOpen : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored.
    engine::Ref<engine::GameObject> objectToActivate;
    float activationDelay = 2;  // seconds

    bool hasCollided = false;

private:
    engine::Job ActivateObjectAfterDelay();
};

}  // namespace Game
