#include "game/guidance/LineRendererController.h"

#include "engine/core/Log.h"

namespace Game {

void LineRendererController::Start() {
    lineRenderer = GetComponent<engine::LineRenderer>();
    Place();
}

void LineRendererController::Update() { Place(); }

void LineRendererController::Place() {
    engine::LineRenderer* line = lineRenderer.Get();
    const engine::Transform* from = character.Get();
    const engine::Transform* to = target.Get();
    if (!line || !from || !to) {
        if (!warned_) engine::Log::Warning(Name() + (!line ? ": no line" : !from ? ": no character" : ": no target"));
        warned_ = true;
        return;
    }
    line->SetPosition(0, from->Position());
    line->SetPosition(1, to->Position());
}

}  // namespace Game
