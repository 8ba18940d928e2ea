#pragma once
// Gives the trash manager its next placement once a piece of trash has been cleaned, so new
// trash keeps coming at most one at a time. Attached while enabled.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class TrashManager;

class TrashSpawnPermit : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnTrashRemoved(engine::GameObject* trash);

    // Scene-authored; when left unset, the manager on the same object.
    engine::Ref<TrashManager> trashManager;
};

}  // namespace Game
