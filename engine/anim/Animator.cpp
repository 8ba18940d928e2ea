/*
 * Plays the state machines of a shared, read-only AnimatorController for one object. Each animator
 * keeps only its own layer states and parameter values, packed in one buffer that SetController
 * lays out. Game code sets parameters or calls Play; Update then advances each layer, raises
 * StateEnded and takes at most one transition per layer. StateEnded handlers run in the middle of
 * a step and may change the state or the controller, so the stepping code checks for both
 * afterwards.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <string>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Starts over: all states return to their defaults and all parameters to their default values,
// even if the same controller is passed again. With null the counts stay zero, so HasState returns
// false and GetCurrentStateInfo throws for every layer.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    heap_.reset();
    layerCount_ = valueCount_ = 0;
    if (!controller_) return;
    const auto& layers = controller_->Layers();
    const auto& parameters = controller_->Parameters();
    const std::size_t bytes = layers.size() * sizeof(LayerState) + parameters.size() * sizeof(float);
    if (bytes > kInlineBytes) heap_ = std::make_unique<std::byte[]>(bytes);
    // The buffer holds the layer states first and the parameter floats right behind them, each in
    // the controller's order. Two layers and three parameters take two LayerStates plus 12 bytes.
    std::byte* at = State();
    for (const AnimatorLayer& l : layers) {
        LayerState* ls = new (at) LayerState;
        ls->state = l.defaultState;
        at += sizeof(LayerState);
    }
    for (const AnimatorParameter& p : parameters) {
        new (at) float(p.defaultValue);
        at += sizeof(float);
    }
    layerCount_ = std::uint16_t(layers.size());
    valueCount_ = std::uint16_t(parameters.size());
}

// Enabling and disabling only joins or leaves the scene's system. States, times and parameters are
// untouched, so play resumes where it stopped.
void Animator::OnEnable() { AnimatorSystem::Of(GetScene()).Add(*this); }
void Animator::OnDisable() { AnimatorSystem::Of(GetScene()).Remove(*this); }

// Parameters -------------------------------------------------------------------------------------

int Animator::Parameter(int nameHash, AnimatorParameterType type, const char* call) const {
    // Every getter and setter goes through this lookup. A missing controller, an unknown hash or
    // another type gives a warning and -1, on which setters do nothing and getters return false or
    // 0.
    if (!controller_) {
        Log::Warning(Name() + ": Animator." + call + " without a controller");
        return -1;
    }
    const int i = controller_->FindParameter(nameHash);
    if (i < 0) {
        Log::Warning(Name() + ": Animator." + call + ": no parameter with hash " + std::to_string(nameHash));
        return -1;
    }
    if (controller_->Parameters()[std::size_t(i)].type != type) {
        Log::Warning(Name() + ": Animator." + call + ": parameter \"" + controller_->Parameters()[std::size_t(i)].name +
                     "\" has another type");
        return -1;
    }
    return i;
}

void Animator::SetBool(int h, bool v) {
    if (int i = Parameter(h, AnimatorParameterType::Bool, "SetBool"); i >= 0) Values()[i] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(int h) const {
    const int i = Parameter(h, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && Values()[i] != 0;
}
void Animator::SetFloat(int h, float v) {
    if (int i = Parameter(h, AnimatorParameterType::Float, "SetFloat"); i >= 0) Values()[i] = v;
}
float Animator::GetFloat(int h) const {
    const int i = Parameter(h, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? Values()[i] : 0.0f;
}
// Integers share the float storage, which is exact up to 16777216; 16777217 would read back as
// 16777216.
void Animator::SetInteger(int h, int v) {
    if (int i = Parameter(h, AnimatorParameterType::Int, "SetInteger"); i >= 0) Values()[i] = float(v);
}
int Animator::GetInteger(int h) const {
    const int i = Parameter(h, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? int(Values()[i]) : 0;
}
// The trigger stays set until a transition that has it as a condition fires, or until
// ResetTrigger.
void Animator::SetTrigger(int h) {
    if (int i = Parameter(h, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) Values()[i] = 1;
}
void Animator::ResetTrigger(int h) {
    if (int i = Parameter(h, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) Values()[i] = 0;
}
bool Animator::IsTriggerSet(int h) const {
    const int i = Parameter(h, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && Values()[i] != 0;
}

// States -----------------------------------------------------------------------------------------

bool Animator::HasState(int layer, int stateNameHash) const {
    if (!controller_ || layer < 0 || layer >= layerCount_) return false;
    return controller_->Layers()[std::size_t(layer)].FindState(stateNameHash) >= 0;
}

// The time is in seconds, not normalized. Clearing ended lets a state that does not loop report
// its end again after it is re-entered.
void Animator::Enter(int layer, int state, double time) {
    LayerState& ls = Layers()[layer];
    ls.state = state;
    ls.time = time;
    ls.ended = false;
}

// Layer -1 searches the layers in order and plays the first match; any other layer is searched
// alone. A normalizedTime of 0.5 in a state 2 seconds long starts it at 1 second.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (!controller_) {
        Log::Warning(Name() + ": Animator.Play without a controller");
        return;
    }
    const auto& layers = controller_->Layers();
    if (layer >= int(layers.size()) || layer < -1) {
        Log::Warning(Name() + ": Animator.Play: no layer " + std::to_string(layer));
        return;
    }
    for (int l = layer < 0 ? 0 : layer; l < int(layers.size()); ++l) {
        const int state = layers[std::size_t(l)].FindState(stateNameHash);
        if (state >= 0) {
            Enter(l, state, double(normalizedTime) * layers[std::size_t(l)].states[std::size_t(state)].length);
            return;
        }
        if (layer >= 0) break;
    }
    Log::Warning(Name() + ": Animator.Play: no state with hash " + std::to_string(stateNameHash));
}

// The normalized time is not wrapped for looping states: 5 seconds into a state of length 2 gives
// 2.5.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount_) throw ArgumentError("layerIndex");
    const LayerState& ls = Layers()[layerIndex];
    const AnimatorState& s = controller_->Layers()[std::size_t(layerIndex)].states[std::size_t(ls.state)];
    return {s.nameHash, float(ls.time / s.length), s.length, s.speed, s.loop};
}

SubscriptionId Animator::OnStateEnd(int stateNameHash, std::function<void()> callback) {
    if (!callback) throw ArgumentError("callback");
    // The layer is ignored, so the callback runs when a state with this hash ends on any layer.
    return StateEnded.Subscribe([stateNameHash, cb = std::move(callback)](int, int hash) {
        if (hash == stateNameHash) cb();
    });
}

// Evaluation -------------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and an empty list counts as true, which is why StepLayer checks
    // for empty lists itself. Equals and NotEqual drop the fraction, so 2.9 equals 2.
    const float* values = Values();
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values[c.parameterIndex];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = int(v) == int(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = int(v) != int(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::StepLayer(int layer, float deltaTime) {
    const AnimatorController& controller = *controller_;
    const AnimatorLayer& def = controller.Layers()[std::size_t(layer)];
    LayerState& ls = Layers()[layer];
    const AnimatorState& state = def.states[std::size_t(ls.state)];
    const double before = ls.time / state.length;
    ls.time += double(deltaTime) * speed_ * state.speed;
    const double now = ls.time / state.length;

    // A state that does not loop reports its end once, and ended blocks repeats while it stays
    // there. The epsilon lets a time that rounding left just short of the end still count.
    if (!state.loop && !ls.ended && now + kTimeEpsilon >= 1.0) {
        ls.ended = true;
        const int stateHash = state.nameHash;
        // A handler may swap the controller: this one stays alive while they run.
        const std::shared_ptr<const AnimatorController> keep = controller_;
        StateEnded.Raise(layer, stateHash);
        // A handler may have played another state or swapped the controller.
        if (controller_ != keep || Layers()[layer].state != int(&state - def.states.data())) return;
    }

    // In the first pass any time from the exit point on will do. In later loops the step must
    // cross it: with exit 0.75, a step from 2.7 to 2.8 gives floors 1 and 2 and passes, while 2.8
    // to 2.9 gives 2 and 2 and does not.
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.exitTime) return true;
        const double exit = *t.exitTime;
        if (!state.loop || now < 1.0) return now + kTimeEpsilon >= exit;
        // Looping: the exit point of some loop lies in this step.
        return std::floor(before - exit) < std::floor(now - exit + kTimeEpsilon) || (before == now && now - std::floor(now) >= exit);
    };
    // Uses up only the triggers this transition tested; others stay set for later steps. The new
    // state starts at 0, whatever part of the step was left over.
    auto fire = [&](const AnimatorTransition& t) {
        for (const AnimatorCondition& c : t.conditions)
            if (controller.Parameters()[std::size_t(c.parameterIndex)].type == AnimatorParameterType::Trigger)
                Values()[c.parameterIndex] = 0;
        Enter(layer, t.to, 0);
    };
    const int current = Layers()[layer].state;
    // These come before the state's own transitions, and the first match in the list wins. They
    // need at least one condition, and an exit time on them is not looked at.
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        if (t.to == current && !t.canTransitionToSelf) continue;
        if (t.conditions.empty() || !ConditionsHold(t)) continue;
        fire(t);
        return;
    }
    for (const AnimatorTransition& t : state.transitions) {
        // Without an exit time a transition needs a condition, or it would fire at once, always.
        if (t.conditions.empty() && !t.exitTime) continue;
        if (!exitReached(t) || !ConditionsHold(t)) continue;
        fire(t);
        return;
    }
}

void Animator::Update(float deltaTime) {
    if (!controller_) return;
    // The controller and the layer count are read again on each pass, because a StateEnded handler
    // may have removed the controller or set one with fewer layers.
    for (int l = 0; l < layerCount_ && controller_; ++l) StepLayer(l, deltaTime);
}

}  // namespace engine
