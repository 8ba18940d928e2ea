#pragma once
// Grows an interaction area's floor marker while someone stands in the area and shrinks it back
// when they leave.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/goods/IInteractionArea.h"

namespace Game {

class InteractionAreaAnimation : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnEntered();
    void OnExited();

    float Duration() const { return _duration < 0 ? 0 : _duration; }

    // Scene-authored.
    engine::Ref<engine::GameObject> _scaliningObject;
    engine::Vector3 _targetScale{1, 1, 1};
    float _duration = 0;  // clamped to 0 or more

    // Run-time.
    engine::Ref<IInteractionArea> _area;
    engine::Vector3 _starttedScale{1, 1, 1};
};

}  // namespace Game
