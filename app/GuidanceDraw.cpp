#include "app/GuidanceDraw.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "game/guidance/WayPointArrow.h"

namespace app {

void DrawEdgePointers(engine::UiBatch& batch, const engine::Scene& scene, const engine::Camera& view,
                      const content::StoreScene& store, engine::Color color) {
    if (&view != engine::Camera::Main(scene)) return;
    // Sized to the screen, so it reads the same on a phone and on a desktop window.
    const float size = std::max(18.0f, float(view.PixelHeight()) * 0.035f);
    for (const auto& ref : store.guidance.edges) {
        const Game::WayPointArrow* edge = ref.Get();
        if (!edge || !edge->IsActiveAndEnabled() || edge->targetOnScreen) continue;
        const engine::GameObject* indicator = edge->WayPointIndicator.Get();
        if (!indicator || !indicator->ActiveSelf()) continue;
        const float a = edge->edgeAngle * engine::Mathf::Deg2Rad;
        const engine::Vector2 d{std::cos(a), std::sin(a)}, across{-d.y, d.x};
        // The tip on the edge point, the body trailing back into the screen.
        const engine::Vector2 tip = edge->edgePosition;
        auto arrow = [&](float grow, engine::Color c) {
            const engine::Vector2 t = tip + d * grow;
            const engine::Vector2 back = tip - d * (size * 1.3f + grow);
            batch.Triangle(t, back + across * (size * 0.85f + grow), back - across * (size * 0.85f + grow), c);
            const engine::Vector2 s0 = back + d * (size * 0.2f), s1 = back - d * (size * 0.9f + grow);
            const float w = size * 0.3f + grow;
            batch.Triangle(s0 + across * w, s1 + across * w, s1 - across * w, c);
            batch.Triangle(s0 + across * w, s1 - across * w, s0 - across * w, c);
        };
        arrow(size * 0.18f, {0.08f, 0.08f, 0.14f, 0.8f});  // a dark rim keeps it readable on the floor
        arrow(0, color);
    }
}

}  // namespace app
