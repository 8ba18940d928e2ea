#pragma once
// Plays an AnimatorController on a scene object: parameters, the current state of each layer and
// its clip time. Animators advance in FrameStage::Animators (after tweens) by the scaled frame
// time; a disabled animator, or one on an inactive object, stands still.
//
//   auto& animator = box.AddComponent<engine::Animator>(controller);
//   animator.OnStateEnd("Closing", [this] { box_->Close(); });
//   animator.SetTrigger("Close");            // taken by the next evaluation
//   animator.Play(engine::Animator::StringToHash("Idle"));  // at once, on the first layer that has it
//   animator.Update(0);                      // evaluate transitions now, without advancing time
//
// One step of a layer: its clip time advances (speed x state speed x dt); a non-looping clip that
// reaches its length raises StateEnded once; then at most one transition fires (any-state
// transitions first, then those of the current state, in the order they were added). The state
// entered starts at time 0 and first advances in the next step. A fired transition consumes the
// triggers in its conditions; other triggers stay set until used or reset.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

struct AnimatorStateInfo {
    int nameHash = 0;
    // Clip time over clip length; goes past 1 as a clip keeps playing (loops count up).
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = true;
    bool IsName(std::string_view name) const { return AnimatorStringToHash(name) == nameHash; }
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Puts every layer in its default state and every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    static constexpr int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // Unknown names and wrong types are logged as warnings and change nothing.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int nameHash, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int nameHash) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int nameHash, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int nameHash) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int nameHash, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int nameHash) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int nameHash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int nameHash);
    bool IsTriggerSet(int nameHash) const;

    // Switches at once, without blending, at `normalizedTime`. Layer -1: the first layer that
    // has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0) { Play(StringToHash(stateName), layer, normalizedTime); }
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
    // False for a layer the controller does not have.
    bool HasState(int layer, int stateNameHash) const;
    // One step of every layer by deltaTime (0: evaluate transitions only). Works while disabled.
    // (The Animators stage calls it, a test may too; the component has no frame tick of its own.)
    void Update(float deltaTime);

    int LayerCount() const { return layerCount_; }
    // ArgumentError("layerIndex") for a layer the controller does not have.
    AnimatorStateInfo GetCurrentStateInfo(int layerIndex) const;

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // StateEnded for one state, on any layer. Unsubscribe with StateEnded.Unsubscribe(id).
    SubscriptionId OnStateEnd(int stateNameHash, std::function<void()> callback);
    SubscriptionId OnStateEnd(std::string_view stateName, std::function<void()> callback) {
        return OnStateEnd(StringToHash(stateName), std::move(callback));
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        double time = 0;
        int state = 0;
        bool ended = false;
    };

    int Parameter(int nameHash, AnimatorParameterType type, const char* call) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Enter(int layer, int state, double time);
    void StepLayer(int layer, float deltaTime);
    // The layers' states, then the parameters' values, in one block (SetController lays it out).
    std::byte* State() const { return heap_ ? heap_.get() : const_cast<std::byte*>(inline_); }
    LayerState* Layers() const { return std::launder(reinterpret_cast<LayerState*>(State())); }
    float* Values() const { return std::launder(reinterpret_cast<float*>(State() + layerCount_ * sizeof(LayerState))); }

    // What a step reads, right after the component's own fields and in place for a small
    // controller (the characters' one layer and four bools): the animators of a crowd are
    // stepped one after the other, and each one's state spread over three blocks on the heap
    // cost a cache miss per block.
    static constexpr std::size_t kInlineBytes = 32;
    std::shared_ptr<const AnimatorController> controller_;
    std::unique_ptr<std::byte[]> heap_;  // only when the state does not fit in place
    float speed_ = 1;
    std::uint16_t layerCount_ = 0;
    std::uint16_t valueCount_ = 0;
    alignas(LayerState) std::byte inline_[kInlineBytes];
    int systemIndex_ = -1;

    friend class AnimatorSystem;

public:
    // (layer, state name hash): a non-looping clip reached its end; once per entry into the state.
    // Last in the object: raising it is rare, stepping the state above is not.
    Event<int, int> StateEnded;
};

}  // namespace engine
