#include "game/tuning/MovementOptions.h"

#include "engine/store/ProgressStore.h"

namespace Game {

void MovementOptions::LoadMoveSpeed() { _moveSpeed = engine::ProgressStore::Default().GetInt("MoveSpeed", _moveSpeed); }

void MovementOptions::SaveMoveSpeed() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt("MoveSpeed", _moveSpeed);
    store.Flush();
}

}  // namespace Game
