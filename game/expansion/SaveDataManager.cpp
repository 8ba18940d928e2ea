/*
 * Keeps a recorded copy of each object's own active flag and compares against it whenever the
 * timer reaches the interval. Start takes the first copy without writing it, so Update stores an
 * object only once its state differs.
 */
#include "game/expansion/SaveDataManager.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

namespace Game {

void SaveDataManager::Start() {
    objectStates.assign(objectsToTrack.size(), false);
    for (std::size_t i = 0; i < objectsToTrack.size(); ++i)
        if (const engine::GameObject* o = objectsToTrack[i].Get()) objectStates[i] = o->ActiveSelf();
}

void SaveDataManager::Update() {
    timer += GetTime().DeltaTime();
    if (timer < saveInterval) return;
    // The second bound skips objects added to the list after Start, which have no recorded state.
    for (std::size_t i = 0; i < objectsToTrack.size() && i < objectStates.size(); ++i) {
        const engine::GameObject* o = objectsToTrack[i].Get();
        if (!o) {
            // A tracked object that is gone keeps its last recorded state.
            ReportMissing("objectsToTrack[" + std::to_string(i) + "]");
            continue;
        }
        if (o->ActiveSelf() == objectStates[i]) continue;
        // Recorded first, because SaveObjectState writes the recorded value and not the live one.
        objectStates[i] = o->ActiveSelf();
        SaveObjectState(int(i));
    }
    timer = 0;
}

void SaveDataManager::SaveObjectState(int index) {
    if (index < 0 || std::size_t(index) >= objectStates.size()) throw engine::ArgumentError("index");
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(KeyOf(index), objectStates[std::size_t(index)] ? 1 : 0);
    store.Flush();
}

}  // namespace Game
