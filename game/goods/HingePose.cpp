#include "game/goods/HingePose.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Game {

void HingePose::Update() {
    engine::Visual* visual = _visual.Get();
    const engine::Animator* animator = _animator.Get();
    if (!visual || !visual->model || !animator) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    int index = -1;
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (info.IsName(_states[i].name)) index = int(i);
    if (index < 0) return;
    const State& state = _states[std::size_t(index)];
    if (!started_) angle_ = state.angle, started_ = true;
    if (index != lastState_) from_ = angle_, lastState_ = index;
    if (state.eased) {
        const float t = engine::Mathf::Clamp01(info.normalizedTime);
        angle_ = from_ + (state.angle - from_) * t * t * (3 - 2 * t);
    } else {
        const float step = _speed * GetTime().DeltaTime();
        angle_ = std::fabs(state.angle - angle_) <= step ? state.angle : angle_ + std::copysign(step, state.angle - angle_);
    }
    for (const Hinge& h : _hinges) visual->SetJointRotation(visual->model->Joint(h.joint), engine::Quaternion::AngleAxis(angle_ * h.sign, h.axis));
}

}  // namespace Game
