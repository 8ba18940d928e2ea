/*
 * Copies the walking speed between the component and the progress store; an absent key keeps the
 * current speed, and each save ends with a flush.
 */
#include "game/tuning/MovementOptions.h"

#include "engine/store/ProgressStore.h"

namespace Game {
namespace {
const engine::ProgressStore::Key kMoveSpeed{"MoveSpeed"};  // saved every physics step
}  // namespace

void MovementOptions::LoadMoveSpeed() { _moveSpeed = engine::ProgressStore::Default().GetInt("MoveSpeed", _moveSpeed); }

void MovementOptions::SaveMoveSpeed() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(kMoveSpeed, _moveSpeed);
    store.Flush();
}

}  // namespace Game
