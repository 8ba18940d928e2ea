#pragma once
// Binds a button's click to an operation of a component the way the scene wires a button: the
// component is held weakly, so a click after it is gone does nothing.
//
//   Game::BindClick(closeButton, uiManager, &Game::UIManager::ClosePlayerUpgradePanel);
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Game {

template <class T>
engine::SubscriptionId BindClick(engine::Button& button, engine::Ref<T> target, void (T::*operation)()) {
    return button.onClick.Subscribe([target, operation] {
        if (T* t = target.Get()) (t->*operation)();
    });
}

}  // namespace Game
