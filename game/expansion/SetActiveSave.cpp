#include "game/expansion/SetActiveSave.h"

#include "engine/core/Log.h"

namespace Game {

// A repeating call rather than a job: it goes on while the switched object (often this one)
// is off.
void SetActiveSave::Start() {
    InvokeRepeating([this] { ToggleAktifDurum(); }, kFirstDelay, kRepeat);
}

void SetActiveSave::ToggleAktifDurum() {
    aktifDurum = !aktifDurum;
    if (engine::GameObject* o = objects.Get())
        o->SetActive(aktifDurum);
    else
        ReportMissing("objects");
}

}  // namespace Game
