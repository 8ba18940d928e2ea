/*
 * Looks up the line renderer once at the start, then copies both transforms' positions into it
 * there and on each update.
 */
#include "game/guidance/LineRendererController.h"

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
        // Reports only the first missing reference in this order, and sets neither point until all
        // three resolve.
        ReportMissing(!line ? "lineRenderer" : !from ? "character" : "target");
        return;
    }
    line->SetPosition(0, from->Position());
    line->SetPosition(1, to->Position());
}

}  // namespace Game
