#pragma once
// The shared definition an Animator plays: parameters, layers, states and transitions. Built once
// from content (code or JSON) and shared by every animator that uses it.
//
//   auto controller = engine::AnimatorControllerBuilder()
//       .AddBool("IsMove").AddTrigger("Close")
//       .AddLayer("Base")
//       .AddState("Idle", 1.0f).AddState("Move", 0.8f).AddState("Closing", 0.5f, false)
//       .AddTransition("Idle", "Move", {engine::AnimatorCondition::If("IsMove")})
//       .AddTransition("Move", "Idle", {engine::AnimatorCondition::IfNot("IsMove")})
//       .AddAnyStateTransition("Closing", {engine::AnimatorCondition::If("Close")})
//       .Build();
//
// JSON (FromJson), same content:
//   {"parameters": [{"name": "IsMove", "type": "bool"}, {"name": "Close", "type": "trigger"}],
//    "layers": [{"name": "Base", "defaultState": "Idle",
//                "states": [{"name": "Idle", "length": 1}, {"name": "Closing", "length": 0.5, "loop": false}],
//                "transitions": [{"from": "Idle", "to": "Move", "conditions": [{"parameter": "IsMove", "mode": "if"}],
//                                 "exitTime": 0.9}],
//                "anyStateTransitions": [{"to": "Closing", "conditions": [{"parameter": "Close", "mode": "if"}]}]}]}
// Condition modes: "if", "ifNot" (bools and triggers), "greater", "less" (floats and ints),
// "equals", "notEqual" (ints); "threshold" is the number compared with.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
inline constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
}  // namespace detail

// The name hash of parameters and states (CRC-32 of the name), as Animator::StringToHash.
// In the header and constexpr, so that a name written in the code costs nothing per call.
constexpr int AnimatorStringToHash(std::string_view name) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : name) c = detail::kCrcTable[(c ^ std::uint8_t(ch)) & 0xFF] ^ (c >> 8);
    return int(c ^ 0xFFFFFFFFu);
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // filled in by Build

    static AnimatorCondition If(std::string parameter) { return {AnimatorConditionMode::If, std::move(parameter)}; }
    static AnimatorCondition IfNot(std::string parameter) { return {AnimatorConditionMode::IfNot, std::move(parameter)}; }
    static AnimatorCondition BoolEquals(std::string parameter, bool value) { return value ? If(std::move(parameter)) : IfNot(std::move(parameter)); }
    static AnimatorCondition Greater(std::string parameter, float threshold) { return {AnimatorConditionMode::Greater, std::move(parameter), threshold}; }
    static AnimatorCondition Less(std::string parameter, float threshold) { return {AnimatorConditionMode::Less, std::move(parameter), threshold}; }
    static AnimatorCondition Equals(std::string parameter, int value) { return {AnimatorConditionMode::Equals, std::move(parameter), float(value)}; }
    static AnimatorCondition NotEqual(std::string parameter, int value) { return {AnimatorConditionMode::NotEqual, std::move(parameter), float(value)}; }
};

struct AnimatorTransition {
    int to = -1;                       // state index in the layer
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;     // normalized time of the source state it waits for
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    float length = 1;  // clip length in seconds
    bool loop = true;
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> anyStateTransitions;

    int FindState(int nameHash) const;
};

class AnimatorController {
public:
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    int FindParameter(int nameHash) const;

    // nullptr on a bad document; `error` then says where ("layers[0].states[2]: ...").
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view text, std::string& error);

private:
    friend class AnimatorControllerBuilder;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

class AnimatorControllerBuilder {
public:
    AnimatorControllerBuilder& AddFloat(std::string name, float defaultValue = 0);
    AnimatorControllerBuilder& AddInt(std::string name, int defaultValue = 0);
    AnimatorControllerBuilder& AddBool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& AddTrigger(std::string name);
    // States and transitions after this go into the new layer.
    AnimatorControllerBuilder& AddLayer(std::string name);
    // The first state of a layer is its default unless SetDefaultState says otherwise.
    AnimatorControllerBuilder& AddState(std::string name, float length, bool loop = true, float speed = 1);
    AnimatorControllerBuilder& SetDefaultState(std::string_view name);
    AnimatorControllerBuilder& AddTransition(std::string_view from, std::string_view to, std::vector<AnimatorCondition> conditions,
                                             std::optional<float> exitTime = std::nullopt);
    AnimatorControllerBuilder& AddAnyStateTransition(std::string_view to, std::vector<AnimatorCondition> conditions,
                                                     bool canTransitionToSelf = false);

    // Checks names (ArgumentError with the offending argument: "name", "from", "to",
    // "parameter", "length") and hands out the finished, immutable controller.
    std::shared_ptr<const AnimatorController> Build();

private:
    struct PendingTransition {
        int layer;
        std::string from;  // empty: any state
        std::string to;
        AnimatorTransition transition;
    };
    AnimatorLayer& CurrentLayer();
    void AddParameter(std::string name, AnimatorParameterType type, float defaultValue);

    AnimatorController controller_;
    std::vector<PendingTransition> transitions_;
    std::vector<std::string> defaults_;
};

}  // namespace engine
