#pragma once
// Keeps the line on its own object running from the character to the target: point 0 at the
// character, point 1 at the target, every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/LineRenderer.h"

namespace Game {

class LineRendererController : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Scene-authored.
    engine::Ref<engine::Transform> character, target;

    engine::Ref<engine::LineRenderer> lineRenderer;  // found on this object when it first runs

private:
    void Place();
};

}  // namespace Game
