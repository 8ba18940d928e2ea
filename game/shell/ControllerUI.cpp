/*
 * Polls the splash manager each frame and, while CheckSplash is set, switches the loading screen
 * off once GameLoaded is true.
 */
#include "game/shell/ControllerUI.h"

#include "engine/core/Log.h"
#include "game/shell/SplashManager.h"

namespace Game {

void ControllerUI::Update() {
    if (!CheckSplash) return;
    const SplashManager* splash = manager.Get();
    if (!splash) return ReportMissing("manager");
    if (!splash->GameLoaded) return;
    if (engine::GameObject* screen = ScreenSplash.Get()) screen->SetActive(false);
}

}  // namespace Game
