#pragma once
// The screens around the store: the loading screen (built before the store, so it shows while
// the save opens and the store builds), the settings button in the corner with its panel and the
// sound switch, and the panel switcher. Data: "shell".
#include <memory>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Panel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/shell/LoadingProgress.h"

namespace Game {
class Audio;
class SplashManager;
class UIManager;
}  // namespace Game

namespace content {

struct BuiltShell {
    engine::Ref<Game::UIManager> ui;
    engine::Ref<Game::Audio> audio;
    engine::Ref<engine::Button> settingsButton;
    BuiltPanel settings;  // one row: the sound switch
    engine::Ref<engine::Toggle> sound;
};

void ReadShell(const DataReader& root, StoreData& d);
// The loading screen on its own canvas over everything, filled from `progress`; it hides itself
// once the bar is full.
Game::SplashManager& BuildLoadingScreen(engine::Scene& scene, const StoreData& d, std::shared_ptr<const Game::LoadingProgress> progress);
// The settings button on `hud`, the settings panel on `panels`, and the switcher that shows the
// panels (the player-upgrade panel's close button is bound here; the other panels come later).
BuiltShell BuildShell(engine::Scene& scene, engine::Transform& hud, engine::Transform& panels, const StoreData& d,
                      const BuiltPanel& playerUpgrades);

}  // namespace content
