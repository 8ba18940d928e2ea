#pragma once
// Makes a goods generator pulse while it has room, and gives one last pulse when it fills.
#include "engine/anim/Sequence.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Game {

class GoodsGenerator;

class ItemSpawnerScalingAnimation : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartAnimation() { _isStoped = false; }
    void StopAnimation() { _isStoped = true; }
    void OnFilled();
    void OnTaken();

    bool IsStoped() const { return _isStoped; }

    // Scene-authored.
    engine::Vector3 _targetScale{1, 1, 1};
    float _scalingSpeed = 0;  // seconds for each half of a pulse, not negative

private:
    engine::Sequence Pulse();

    engine::Ref<GoodsGenerator> _goodsGenerator;
    engine::Sequence _tween;   // the endless pulse
    engine::Sequence _lastPulse;  // the single pulse after a fill
    engine::Vector3 _startScale{1, 1, 1};
    bool _isStoped = true;
};

}  // namespace Game
