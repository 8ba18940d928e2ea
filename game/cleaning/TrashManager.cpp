/*
 * Counts down to a placement attempt, picks a random spawn point and puts trash there unless an
 * earlier piece was placed close by. Update calls SpawnTrash, which records each placed position
 * for IsPositionOccupied to compare later picks with.
 */
#include "game/cleaning/TrashManager.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace Game {

void TrashManager::Update() {
    // The timer stands still without a permit, so the full interval passes after EnableSpawn: with
    // 20 seconds, a permit at second 50 leads to an attempt at about second 70.
    if (!canSpawn) return;
    spawnTimer += GetTime().DeltaTime();
    if (spawnTimer < spawnInterval) return;
    SpawnTrash();
    // The permission is used up whether or not the attempt placed anything.
    spawnTimer = 0;
    canSpawn = false;
}

void TrashManager::SpawnTrash() {
    if (spawnPoints.empty()) {
        ReportMissing("spawnPoints");
        return;
    }
    const int index = engine::DefaultRandom().Range(0, int(spawnPoints.size()));
    const engine::Transform* point = spawnPoints[std::size_t(index)].Get();
    if (!point) {
        ReportMissing("spawnPoints[" + std::to_string(index) + "]");
        return;
    }
    const engine::Vector3 position = point->Position();
    if (IsPositionOccupied(position)) return;
    if (!trashPrefab) {
        ReportMissing("trashPrefab");
        return;
    }
    engine::GameObject& trash = trashPrefab->Instantiate(GetScene(), position, engine::Quaternion::Identity);
    trash.SetTag(trashTag);
    spawnedTrashPositions.push_back(position);
}

bool TrashManager::IsPositionOccupied(const engine::Vector3& position) const {
    for (const engine::Vector3& placed : spawnedTrashPositions)
        if (engine::Vector3::Distance(placed, position) < 1.0f) return true;
    return false;
}

}  // namespace Game
