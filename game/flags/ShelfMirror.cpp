/*
 * Polls the shelf each frame; without one, IsActive keeps its last value.
 */
#include "game/flags/ShelfMirror.h"

#include "engine/core/Log.h"

namespace Game {

void ShelfMirror::Update() {
    const engine::GameObject* s = shelf.Get();
    if (!s) return ReportMissing("shelf");
    IsActive = s->ActiveSelf();
}

}  // namespace Game
