#pragma once
// A component that writes every call it receives into a shared log, as "<object>.<call>".
// Hooks let a test act inside a chosen call (destroy, deactivate, instantiate...).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace testing_support {

using CallLog = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    explicit Recorder(CallLog& log) : log_(log) {}

    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable, onDestroy;

    void Awake() override { Call("Awake", onAwake); }
    void OnEnable() override { Call("OnEnable", onEnable); }
    void Start() override { Call("Start", onStart); }
    void Update() override { Call("Update", onUpdate); }
    void FixedUpdate() override { Call("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Call("LateUpdate", onLateUpdate); }
    void OnDisable() override { Call("OnDisable", onDisable); }
    void OnDestroy() override { Call("OnDestroy", onDestroy); }
    void OnApplicationQuit() override { Call("OnApplicationQuit", nullptr); }

    void Note(const std::string& text) { log_.push_back(Name() + "." + text); }

private:
    void Call(const char* what, const std::function<void(Recorder&)>& hook) {
        log_.push_back(Name() + "." + what);
        if (hook) hook(*this);
    }
    CallLog& log_;
};

}  // namespace testing_support
