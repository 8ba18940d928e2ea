/*
 * Start turns a stored integer into the object's active flag, and the quit handler turns the flag
 * back into 1 or 0 under the same key.
 */
#include "game/staff/StaffActive.h"

#include "engine/store/ProgressStore.h"

namespace Game {

void StaffActive::Start() {
    engine::GameObject* o = obje.Get();
    if (!o) {
        ReportMissing("obje");
        return;
    }
    o->SetActive(engine::ProgressStore::Default().GetInt(kKey, 0) == 1);
}

void StaffActive::OnApplicationQuit() {
    const engine::GameObject* o = obje.Get();
    // Without an object nothing is written, so the stored value survives.
    if (!o) return;
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(kKey, o->ActiveSelf() ? 1 : 0);
    store.Flush();
}

}  // namespace Game
