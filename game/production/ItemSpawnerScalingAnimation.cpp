/*
 * Drives an object's scale from the goods generator beside it. Waking starts an endless swell and
 * shrink; Filled ends it and plays one closing pulse, and the next Taken starts the loop again.
 * The _isStoped flag tells which of the two is current, and each side kills the other's tween
 * first because both write the same scale.
 */
#include "game/production/ItemSpawnerScalingAnimation.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "game/production/GoodsGenerator.h"

namespace Game {

void ItemSpawnerScalingAnimation::Awake() {
    _goodsGenerator = GetComponent<GoodsGenerator>();
    // Read before a tween starts, as both pulses return to this scale.
    _startScale = GetTransform().LocalScale();
    // OnTaken does nothing unless the flag says stopped, so it is set first.
    StopAnimation();
    OnTaken();
}

void ItemSpawnerScalingAnimation::OnEnable() {
    if (GoodsGenerator* generator = _goodsGenerator.Get()) {
        generator->Filled.Subscribe(this, &ItemSpawnerScalingAnimation::OnFilled);
        generator->Taken.Subscribe(this, &ItemSpawnerScalingAnimation::OnTaken);
    }
}

void ItemSpawnerScalingAnimation::OnDisable() {
    if (GoodsGenerator* generator = _goodsGenerator.Get()) {
        generator->Filled.Unsubscribe(this, &ItemSpawnerScalingAnimation::OnFilled);
        generator->Taken.Unsubscribe(this, &ItemSpawnerScalingAnimation::OnTaken);
    }
}

engine::Sequence ItemSpawnerScalingAnimation::Pulse() {
    const float half = std::max(0.0f, _scalingSpeed);
    engine::Transform& t = GetTransform();
    return engine::Tweens::CreateSequence(*this)
        .Append(engine::Tweens::Scale(t, _targetScale, half))
        .Append(engine::Tweens::Scale(t, _startScale, half));
}

void ItemSpawnerScalingAnimation::OnTaken() {
    // Taken comes for each cleared spot; only the first after a fill restarts the loop.
    if (!_isStoped) return;
    StartAnimation();
    // The closing pulse of the last fill would fight the new one over the scale.
    _lastPulse.Kill();
    const float half = std::max(0.0f, _scalingSpeed);
    engine::Transform& t = GetTransform();
    // Every loop swells from the rest scale, wherever a cut-off pulse left the object.
    const engine::Vector3 rest = _startScale;
    auto swell = engine::Tweens::To<engine::Vector3>(
        *this, [rest] { return rest; }, [&t](engine::Vector3 s) { t.SetLocalScale(s); }, _targetScale, half);
    _tween = engine::Tweens::CreateSequence(*this)
                 .Append(swell.SetEase(engine::Ease::Linear))
                 .Append(engine::Tweens::Scale(t, _startScale, half).SetEase(engine::Ease::Linear))
                 .SetLoops(-1, engine::LoopType::Restart);
}

void ItemSpawnerScalingAnimation::OnFilled() {
    _tween.Kill();  // stops where it stands
    StopAnimation();
    // Starts from the scale the killed loop left and ends at the rest scale; with _scalingSpeed at
    // 0.5 it lasts one second.
    _lastPulse = Pulse();
}

}  // namespace Game
