#include "game/cleaning/TrashSpawnPermit.h"

#include "game/cleaning/TrashCleanup.h"
#include "game/cleaning/TrashManager.h"

namespace Game {

void TrashSpawnPermit::OnEnable() {
    if (!trashManager) trashManager = GetComponent<TrashManager>();
    TrashCleanup::TrashRemoved.Subscribe(this, &TrashSpawnPermit::OnTrashRemoved);
}

void TrashSpawnPermit::OnDisable() { TrashCleanup::TrashRemoved.Unsubscribe(this, &TrashSpawnPermit::OnTrashRemoved); }

void TrashSpawnPermit::OnTrashRemoved(engine::GameObject* trash) {
    // Trash of another scene (tests run several) is none of this manager's business.
    if (!trash || &trash->GetScene() != &GetScene()) return;
    if (TrashManager* manager = trashManager.Get()) manager->EnableSpawn();
}

}  // namespace Game
