/*
 * Builds immutable animator controllers, either from chained builder calls or from a JSON text
 * that is turned into such calls. The builder writes parameters, layers and states straight into a
 * controller it owns, but keeps transitions and default states by name until Build resolves them
 * to indices. State and transition calls work on the layer added last, so their order relative to
 * AddLayer matters, while a transition may name a state that is added later. The JSON path checks
 * each item before handing it to the builder, so that an error can name the exact place in the
 * document. Names are compared by hash throughout.
 */
#include "engine/anim/AnimatorController.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"

namespace engine {
namespace {
// Decides which comparisons a parameter type allows; Build and the JSON reader both ask here, so
// the two paths accept the same pairs. Exact equality is left to ints: Equals on a Float parameter
// is refused, and so is Greater on a Bool.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    // Reached only by a mode value outside the enum, which then fits no type.
    return false;
}
}  // namespace

// Linear scan by hash; gives the index that transitions and defaultState store, or -1 when the
// layer has no such state. AddState refuses a hash already in the layer, so at most one state can
// match.
int AnimatorLayer::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return int(i);
    return -1;
}

// Same scan over the parameters, which belong to the whole controller and not to a layer. The
// index found is what a condition keeps as parameterIndex.
int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == nameHash) return int(i);
    return -1;
}

// Builder ----------------------------------------------------------------------------------------

void AnimatorControllerBuilder::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    if (name.empty()) throw ArgumentError("name");
    // Hashed before the name is moved into the list below. The duplicate test compares hashes, so
    // two different names with an equal hash would also be refused, which keeps lookups by hash
    // unambiguous.
    const int hash = AnimatorStringToHash(name);
    if (controller_.FindParameter(hash) >= 0) throw ArgumentError("name");
    controller_.parameters_.push_back({std::move(name), hash, type, defaultValue});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddFloat(std::string name, float defaultValue) {
    AddParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddInt(std::string name, int defaultValue) {
    // Defaults of every type share one float field, which holds whole numbers exactly up to
    // 16777216.
    AddParameter(std::move(name), AnimatorParameterType::Int, float(defaultValue));
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddBool(std::string name, bool defaultValue) {
    AddParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
    return *this;
}
AnimatorControllerBuilder& AnimatorControllerBuilder::AddTrigger(std::string name) {
    AddParameter(std::move(name), AnimatorParameterType::Trigger, 0);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddLayer(std::string name) {
    controller_.layers_.push_back({});
    controller_.layers_.back().name = std::move(name);
    // Keeps defaults_ the same length as layers_, since Build reads both with one index. An empty
    // entry means that the first state is the default.
    defaults_.emplace_back();
    return *this;
}

// Gives the layer that builder calls work on, creating it if needed. The reference points into a
// vector, so it must not be held across another AddLayer.
AnimatorLayer& AnimatorControllerBuilder::CurrentLayer() {
    // States before any AddLayer go into an unnamed base layer.
    if (controller_.layers_.empty()) AddLayer("Base Layer");
    return controller_.layers_.back();
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddState(std::string name, float length, bool loop, float speed) {
    if (name.empty()) throw ArgumentError("name");
    // Written as a negation so that NaN is refused along with zero and negative lengths; a plain
    // length <= 0 would let NaN through.
    if (!(length > 0)) throw ArgumentError("length");
    AnimatorLayer& layer = CurrentLayer();
    const int hash = AnimatorStringToHash(name);
    if (layer.FindState(hash) >= 0) throw ArgumentError("name");
    AnimatorState state;
    state.name = std::move(name);
    state.nameHash = hash;
    state.length = length;
    state.loop = loop;
    state.speed = speed;
    layer.states.push_back(std::move(state));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SetDefaultState(std::string_view name) {
    // Called for its side effect: without a layer, defaults_ would be empty and back() undefined.
    // The name is only looked up in Build, so the state may be added afterwards, and the last call
    // for a layer wins.
    CurrentLayer();
    defaults_.back() = std::string(name);
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddTransition(std::string_view from, std::string_view to,
                                                                    std::vector<AnimatorCondition> conditions,
                                                                    std::optional<float> exitTime) {
    // An empty source name is how a pending entry marks an any-state transition, so it cannot be
    // accepted here.
    if (from.empty()) throw ArgumentError("from");
    CurrentLayer();
    AnimatorTransition t;
    t.conditions = std::move(conditions);
    t.exitTime = exitTime;
    // Records the index of the current layer, because later AddLayer calls change which layer is
    // last. CurrentLayer above guarantees at least one, so the index is never negative.
    transitions_.push_back({int(controller_.layers_.size()) - 1, std::string(from), std::string(to), std::move(t)});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddAnyStateTransition(std::string_view to, std::vector<AnimatorCondition> conditions,
                                                                            bool canTransitionToSelf) {
    CurrentLayer();
    AnimatorTransition t;
    t.conditions = std::move(conditions);
    t.canTransitionToSelf = canTransitionToSelf;
    // The empty source name sends this entry to the layer's any-state list in Build. No exit time
    // is set for such transitions.
    transitions_.push_back({int(controller_.layers_.size()) - 1, std::string(), std::string(to), std::move(t)});
    return *this;
}

// Resolves names to indices, then moves the controller out. Layers and their defaults come first,
// then the pending transitions in the order they were added, which each state's list and the
// any-state list therefore keep; that order decides which transition fires first.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() {
    // A builder without any layer gets an empty base layer here and so fails the check for states
    // below, instead of producing a controller with nothing to play.
    CurrentLayer();
    for (std::size_t i = 0; i < controller_.layers_.size(); ++i) {
        AnimatorLayer& layer = controller_.layers_[i];
        if (layer.states.empty()) throw ArgumentError("name");  // a layer needs a state to be in
        layer.defaultState = 0;
        if (!defaults_[i].empty()) {
            layer.defaultState = layer.FindState(AnimatorStringToHash(defaults_[i]));
            if (layer.defaultState < 0) throw ArgumentError("name");
        }
    }
    for (PendingTransition& p : transitions_) {
        AnimatorLayer& layer = controller_.layers_[std::size_t(p.layer)];
        // The target is searched only in the transition's own layer, so transitions cannot cross
        // layers. With states Idle and Move added in that order, "Move" becomes 1.
        p.transition.to = layer.FindState(AnimatorStringToHash(p.to));
        if (p.transition.to < 0) throw ArgumentError("to");
        for (AnimatorCondition& c : p.transition.conditions) {
            // Looked up this late so that parameters may be added after the transitions that test
            // them. An unknown name and a mode that does not suit the type give the same error.
            c.parameterIndex = controller_.FindParameter(AnimatorStringToHash(c.parameter));
            if (c.parameterIndex < 0 || !ModeFits(c.mode, controller_.parameters_[std::size_t(c.parameterIndex)].type))
                throw ArgumentError("parameter");
        }
        if (p.from.empty()) {
            layer.anyStateTransitions.push_back(std::move(p.transition));
        } else {
            const int from = layer.FindState(AnimatorStringToHash(p.from));
            if (from < 0) throw ArgumentError("from");
            layer.states[std::size_t(from)].transitions.push_back(std::move(p.transition));
        }
    }
    // The entries were moved from above and must not be resolved again. Together with the two
    // resets below, this leaves the builder empty and ready for another controller.
    transitions_.clear();
    auto result = std::make_shared<const AnimatorController>(std::move(controller_));
    controller_ = AnimatorController{};
    defaults_.clear();
    return result;
}

// JSON -------------------------------------------------------------------------------------------

namespace {
using nlohmann::json;

// Carries a finished message with its path up to FromJson. It does not derive from std::exception,
// so it needs its own handler there.
struct JsonError {
    std::string text;
};

// Fetches a required key. The result refers into the parsed document and is valid only as long as
// that lives. Callers have already checked that they pass a JSON object.
const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw JsonError{where + ": missing \"" + key + "\""};
    return *it;
}

std::string String(const json& object, const char* key, const std::string& where) {
    const json& v = Member(object, key, where);
    if (!v.is_string() || v.get<std::string>().empty()) throw JsonError{where + ": \"" + key + "\" must be a non-empty string"};
    return v.get<std::string>();
}

// Only a missing key gives the fallback; a key with the wrong type is an error, and that includes
// null.
float Number(const json& object, const char* key, float fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) throw JsonError{where + ": \"" + key + "\" must be a number"};
    return it->get<float>();
}

bool Bool(const json& object, const char* key, bool fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) throw JsonError{where + ": \"" + key + "\" must be true or false"};
    return it->get<bool>();
}

const json& Array(const json& object, const char* key, const std::string& where) {
    // Static, so that a reference to it can be returned for a missing key. Callers can then loop
    // without a special case, and those that need at least one item test for empty themselves.
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) throw JsonError{where + ": \"" + key + "\" must be an array"};
    return *it;
}

// Reads a transition's condition list, checking names and types as Build does but with a path such
// as layers[0].transitions[1].conditions[2] in the message. It leaves parameterIndex at -1 for
// Build to fill in.
std::vector<AnimatorCondition> Conditions(const json& transition, const AnimatorController& parameters, const std::string& where) {
    std::vector<AnimatorCondition> out;
    const json& list = Array(transition, "conditions", where);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + ".conditions[" + std::to_string(i) + "]";
        if (!list[i].is_object()) throw JsonError{at + ": must be an object"};
        AnimatorCondition c;
        c.parameter = String(list[i], "parameter", at);
        const std::string mode = String(list[i], "mode", at);
        if (mode == "if") c.mode = AnimatorConditionMode::If;
        else if (mode == "ifNot") c.mode = AnimatorConditionMode::IfNot;
        else if (mode == "greater") c.mode = AnimatorConditionMode::Greater;
        else if (mode == "less") c.mode = AnimatorConditionMode::Less;
        else if (mode == "equals") c.mode = AnimatorConditionMode::Equals;
        else if (mode == "notEqual") c.mode = AnimatorConditionMode::NotEqual;
        else throw JsonError{at + ": unknown mode \"" + mode + "\""};
        c.threshold = Number(list[i], "threshold", 0, at);
        const int p = parameters.FindParameter(AnimatorStringToHash(c.parameter));
        if (p < 0) throw JsonError{at + ": unknown parameter \"" + c.parameter + "\""};
        if (!ModeFits(c.mode, parameters.Parameters()[std::size_t(p)].type))
            throw JsonError{at + ": mode \"" + mode + "\" does not fit the type of \"" + c.parameter + "\""};
        out.push_back(std::move(c));
    }
    return out;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text, std::string& error) {
    error.clear();
    // The last argument turns exceptions off: a syntax error gives a discarded value, which the
    // next test reports.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    try {
        AnimatorControllerBuilder builder;
        AnimatorController names;  // parameters seen so far, for checking conditions
        // Parameters are read before the layers because conditions are checked against the names
        // and types gathered here.
        const json& params = Array(doc, "parameters", "document");
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string at = "parameters[" + std::to_string(i) + "]";
            if (!params[i].is_object()) throw JsonError{at + ": must be an object"};
            const std::string name = String(params[i], "name", at);
            const std::string type = String(params[i], "type", at);
            if (names.FindParameter(AnimatorStringToHash(name)) >= 0) throw JsonError{at + ": \"" + name + "\" declared twice"};
            AnimatorParameter p{name, AnimatorStringToHash(name), AnimatorParameterType::Bool, 0};
            if (type == "bool") {
                p.defaultValue = Bool(params[i], "default", false, at) ? 1.0f : 0.0f;
                builder.AddBool(name, p.defaultValue != 0);
            } else if (type == "trigger") {
                p.type = AnimatorParameterType::Trigger;
                builder.AddTrigger(name);
            } else if (type == "float") {
                p.type = AnimatorParameterType::Float;
                p.defaultValue = Number(params[i], "default", 0, at);
                builder.AddFloat(name, p.defaultValue);
            } else if (type == "int") {
                p.type = AnimatorParameterType::Int;
                // Drops any fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
                p.defaultValue = float(int(Number(params[i], "default", 0, at)));
                builder.AddInt(name, int(p.defaultValue));
            } else {
                throw JsonError{at + ": unknown type \"" + type + "\""};
            }
            names.parameters_.push_back(p);
        }
        const json& layers = Array(doc, "layers", "document");
        if (layers.empty()) throw JsonError{"document: \"layers\" must list at least one layer"};
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const std::string at = "layers[" + std::to_string(l) + "]";
            const json& layer = layers[l];
            if (!layer.is_object()) throw JsonError{at + ": must be an object"};
            // An unnamed layer is called after its index, so the first is "Layer 0". A name that
            // is present but empty is an error.
            builder.AddLayer(layer.contains("name") ? String(layer, "name", at) : "Layer " + std::to_string(l));
            // Mirrors the states given to the builder for this layer, so that duplicates and
            // unknown names are found here, where the path is known.
            AnimatorLayer seen;
            const json& states = Array(layer, "states", at);
            if (states.empty()) throw JsonError{at + ": \"states\" must list at least one state"};
            for (std::size_t i = 0; i < states.size(); ++i) {
                const std::string sat = at + ".states[" + std::to_string(i) + "]";
                if (!states[i].is_object()) throw JsonError{sat + ": must be an object"};
                AnimatorState s;
                s.name = String(states[i], "name", sat);
                s.nameHash = AnimatorStringToHash(s.name);
                s.length = Number(states[i], "length", 1, sat);
                if (!(s.length > 0)) throw JsonError{sat + ": \"length\" must be above 0"};
                if (seen.FindState(s.nameHash) >= 0) throw JsonError{sat + ": \"" + s.name + "\" declared twice"};
                builder.AddState(s.name, s.length, Bool(states[i], "loop", true, sat), Number(states[i], "speed", 1, sat));
                seen.states.push_back(s);
            }
            // Used only after all states of the layer are in seen, so the order of states in the
            // document does not limit which ones a transition can name.
            auto checkState = [&seen](const std::string& name, const std::string& where) {
                if (seen.FindState(AnimatorStringToHash(name)) < 0) throw JsonError{where + ": unknown state \"" + name + "\""};
            };
            if (layer.contains("defaultState")) {
                const std::string d = String(layer, "defaultState", at);
                checkState(d, at);
                builder.SetDefaultState(d);
            }
            const json& transitions = Array(layer, "transitions", at);
            for (std::size_t i = 0; i < transitions.size(); ++i) {
                const std::string tat = at + ".transitions[" + std::to_string(i) + "]";
                if (!transitions[i].is_object()) throw JsonError{tat + ": must be an object"};
                const std::string from = String(transitions[i], "from", tat), to = String(transitions[i], "to", tat);
                checkState(from, tat);
                checkState(to, tat);
                std::optional<float> exitTime;
                // Tests for the key first, because a missing exitTime must stay unset while a
                // written 0 is a real value.
                if (transitions[i].contains("exitTime")) exitTime = Number(transitions[i], "exitTime", 0, tat);
                builder.AddTransition(from, to, Conditions(transitions[i], names, tat), exitTime);
            }
            const json& any = Array(layer, "anyStateTransitions", at);
            for (std::size_t i = 0; i < any.size(); ++i) {
                const std::string tat = at + ".anyStateTransitions[" + std::to_string(i) + "]";
                if (!any[i].is_object()) throw JsonError{tat + ": must be an object"};
                const std::string to = String(any[i], "to", tat);
                checkState(to, tat);
                builder.AddAnyStateTransition(to, Conditions(any[i], names, tat), Bool(any[i], "canTransitionToSelf", false, tat));
            }
        }
        return builder.Build();
    } catch (const JsonError& e) {
        error = e.text;
    } catch (const std::exception& e) {
        // Takes exceptions that carry no document path, such as those thrown by the library or by
        // a failed allocation. Both handlers then fall through to the null result.
        error = std::string("invalid controller: ") + e.what();
    }
    return nullptr;
}

}  // namespace engine
