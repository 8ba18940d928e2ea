#pragma once
// Hides the loading screen once the game has loaded.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class SplashManager;

class ControllerUI : public engine::Component {
public:
    void Update() override;

    // Scene-authored.
    engine::Ref<SplashManager> manager;
    engine::Ref<engine::GameObject> ScreenSplash;
    bool CheckSplash = true;
};

}  // namespace Game
