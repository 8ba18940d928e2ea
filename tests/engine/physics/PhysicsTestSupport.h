#pragma once
// Shared pieces of the physics tests: a component that writes the trigger calls it hears.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace physics_test {

using CallLog = std::vector<std::string>;

// Writes "<object>.<Call>(<other object>)".
class TriggerLog : public engine::Component {
public:
    explicit TriggerLog(CallLog& log) : log_(log) {}
    std::function<void(engine::Collider&)> onEnter, onStay, onExit;

    void OnTriggerEnter(engine::Collider& other) override { Write("Enter", other, onEnter); }
    void OnTriggerStay(engine::Collider& other) override { Write("Stay", other, onStay); }
    void OnTriggerExit(engine::Collider& other) override { Write("Exit", other, onExit); }

private:
    void Write(const char* call, engine::Collider& other, const std::function<void(engine::Collider&)>& hook) {
        log_.push_back(Name() + "." + call + "(" + other.Name() + ")");
        if (hook) hook(other);
    }
    CallLog& log_;
};

}  // namespace physics_test
