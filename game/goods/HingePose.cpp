/*
 * Turns a model's joints to an angle chosen by the animator's current state. Each update matches
 * the state's name hash against a prepared list, moves the angle towards that state's angle and
 * writes one rotation per hinge.
 */
#include "game/goods/HingePose.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Game {

void HingePose::Prepare(const std::shared_ptr<const engine::VisualModel>& model) {
    // Only a changed number of states rebuilds this list, so names and angles must be final before
    // the first update.
    if (prepared_.size() != _states.size()) {
        prepared_.clear();
        for (const State& state : _states)
            prepared_.push_back({engine::Animator::StringToHash(state.name), state.angle, state.eased});
    }
    if (jointsOf_ != model.get() || turned_.size() != _hinges.size()) {
        heldModel_ = model;
        jointsOf_ = model.get();
        turned_.clear();
        for (const Hinge& h : _hinges) turned_.push_back({model->Joint(h.joint), {}});
        turnsKept_ = false;
    }
}

void HingePose::Update() {
    engine::Visual* visual = _visual.Get();
    const engine::Animator* animator = _animator.Get();
    if (!visual || !visual->model || !animator) return;
    Prepare(visual->model);
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    int index = -1;
    for (std::size_t i = 0; i < prepared_.size(); ++i)
        if (prepared_[i].hash == info.nameHash) index = int(i);
    if (index < 0) return;
    const Prepared& state = prepared_[std::size_t(index)];
    if (!started_) angle_ = state.angle, started_ = true;
    // Easing starts from the angle reached so far, even when a state interrupts a swing.
    if (index != lastState_) from_ = angle_, lastState_ = index;
    if (state.eased) {
        const float t = engine::Mathf::Clamp01(info.normalizedTime);
        // Smoothstep: going from 110 to 0, t = 0.25 covers 0.15625 of the way, leaving about 92.8.
        angle_ = from_ + (state.angle - from_) * t * t * (3 - 2 * t);
    } else {
        const float step = _speed * GetTime().DeltaTime();
        // Lands exactly once within one step; at speed 400, a 0.02 s frame moves 8 degrees.
        angle_ = std::fabs(state.angle - angle_) <= step ? state.angle : angle_ + std::copysign(step, state.angle - angle_);
    }
    if (!turnsKept_ || angle_ != turnedTo_) {
        for (std::size_t i = 0; i < turned_.size(); ++i)
            turned_[i].turn = engine::Quaternion::AngleAxis(angle_ * _hinges[i].sign, _hinges[i].axis);
        turnedTo_ = angle_;
        turnsKept_ = true;
    }
    // Written every frame all the same: the visual's pose may have been reset since.
    for (const Turned& t : turned_) visual->SetJointRotation(t.joint, t.turn);
}

}  // namespace Game
