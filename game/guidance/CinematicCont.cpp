/*
 * Works as a chain of jobs: Start launches the first, and each one, after its wait and its switch,
 * launches the next until the list is used up.
 */
#include "game/guidance/CinematicCont.h"

#include <string>


namespace Game {

void CinematicCont::Start() {
    // Nothing to switch on: nothing to wait for.
    if (objectsToActivate.empty()) return;
    StartJob(ActivateObjectWithDelay(0));
}

engine::Job CinematicCont::ActivateObjectWithDelay(int index) {
    co_await engine::WaitForSeconds{activationInterval};
    if (index >= 0 && index < int(objectsToActivate.size())) {
        // An empty slot is reported but still takes its interval, and the chain goes on.
        if (engine::GameObject* o = objectsToActivate[std::size_t(index)].Get())
            o->SetActive(true);
        else
            ReportMissing("objectsToActivate[" + std::to_string(index) + "]");
    }
    // The chain advances by currentIndex, not by index, so the two agree only while currentIndex
    // starts at 0 and a single chain runs.
    ++currentIndex;
    if (currentIndex < int(objectsToActivate.size())) StartJob(ActivateObjectWithDelay(currentIndex));
}

}  // namespace Game
