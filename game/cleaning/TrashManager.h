#pragma once
// Places trash on the store floor: one attempt spawnInterval seconds after the start, then one
// more after every EnableSpawn(). A spawn point that once received trash stays taken for the run.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Game {

class TrashManager : public engine::Component {
public:
    void Update() override;

    // Permits the next placement attempt.
    void EnableSpawn() { canSpawn = true; }
    void SpawnTrash();
    // A placed trash lies closer than 1.0 to `position`.
    bool IsPositionOccupied(const engine::Vector3& position) const;

    // Scene-authored.
    std::shared_ptr<const engine::Template> trashPrefab;  // carries a TrashCleanup and a trigger volume
    std::string trashTag = "Trash";
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    float spawnInterval = 20;

    float spawnTimer = 0;
    bool canSpawn = true;
    // Every position trash was placed at in this run; only grows.
    std::vector<engine::Vector3> spawnedTrashPositions;
};

}  // namespace Game
