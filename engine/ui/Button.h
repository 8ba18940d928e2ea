#pragma once
// A push button: onClick is raised when it is clicked while interactable and active.
//
//   auto& b = go.AddComponent<engine::Button>();
//   b.onClick.Subscribe(this, &UpgradePanel::OnBuyClicked);
//   b.Click();   // what a press-and-release on it does; tests call it directly
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    // Raises onClick unless the button is not interactable, disabled or on an inactive object.
    // Returns whether it was raised.
    bool Click();

    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine
