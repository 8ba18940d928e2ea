#include "game/flags/ShelfMirror.h"

#include "engine/core/Log.h"

namespace Game {

void ShelfMirror::Update() {
    const engine::GameObject* s = shelf.Get();
    if (!s) {
        if (!warnedNoShelf_) engine::Log::Warning(Name() + ": no shelf");
        warnedNoShelf_ = true;
        return;
    }
    IsActive = s->ActiveSelf();
}

}  // namespace Game
