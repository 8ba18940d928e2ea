#pragma once
// An on/off switch. A click flips it; onValueChanged is raised with the new value whenever the
// value really changes, except through SetIsOnWithoutNotify (restoring a saved setting).
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    explicit Toggle(bool isOn = false) : isOn_(isOn) {}

    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // Flips the value unless not interactable, disabled or inactive. Returns whether it did.
    bool Click();

    void OnPointerClick(const PointerEvent& e) override;

private:
    bool isOn_;
};

}  // namespace engine
