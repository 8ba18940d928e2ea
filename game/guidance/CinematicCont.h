#pragma once
// Switches scene objects on one by one, the first activationInterval seconds after the start and
// each further one the same time after the previous.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"

namespace Game {

class CinematicCont : public engine::Component {
public:
    void Start() override;

    // Waits activationInterval, switches objectsToActivate[index] on and moves to the next.
    engine::Job ActivateObjectWithDelay(int index);

    // Scene-authored.
    std::vector<engine::Ref<engine::GameObject>> objectsToActivate;
    float activationInterval = 10;

    int currentIndex = 0;
};

}  // namespace Game
