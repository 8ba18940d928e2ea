#include "game/goods/HingePose.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Game {

void HingePose::Prepare(const std::shared_ptr<const engine::VisualModel>& model) {
    if (stateHashes_.size() != _states.size()) {
        stateHashes_.clear();
        for (const State& state : _states) stateHashes_.push_back(engine::Animator::StringToHash(state.name));
    }
    if (jointsOf_ != model || joints_.size() != _hinges.size()) {
        jointsOf_ = model;
        joints_.clear();
        for (const Hinge& h : _hinges) joints_.push_back(model->Joint(h.joint));
        turned_ = false;
    }
}

void HingePose::Update() {
    engine::Visual* visual = _visual.Get();
    const engine::Animator* animator = _animator.Get();
    if (!visual || !visual->model || !animator) return;
    Prepare(visual->model);
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    int index = -1;
    for (std::size_t i = 0; i < stateHashes_.size(); ++i)
        if (stateHashes_[i] == info.nameHash) index = int(i);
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
    if (!turned_ || angle_ != turnedTo_) {
        turns_.clear();
        for (const Hinge& h : _hinges) turns_.push_back(engine::Quaternion::AngleAxis(angle_ * h.sign, h.axis));
        turnedTo_ = angle_;
        turned_ = true;
    }
    // Written every frame all the same: the visual's pose may have been reset since.
    for (std::size_t i = 0; i < joints_.size(); ++i) visual->SetJointRotation(joints_[i], turns_[i]);
}

}  // namespace Game
