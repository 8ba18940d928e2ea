/*
 * Pulses one camera at the start and the other on the first update that finds the flag active.
 */
#include "game/guidance/TutorialController.h"

namespace Game {

void TutorialController::Touch(engine::GameObject* camera) {
    if (!camera) return;
    camera->SetActive(true);
    camera->SetActive(false);
}

void TutorialController::Start() { Touch(cam1.Get()); }

void TutorialController::Update() {
    const MouseBool* mouse = kbBool.Get();
    if (!mouse || !mouse->IsActive || cam2Activated) return;
    // Set even if cam2 is empty; Touch then does nothing and is not tried again.
    cam2Activated = true;
    Touch(cam2.Get());
}

}  // namespace Game
