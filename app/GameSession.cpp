/*
 * Brings a store session up, steps it frame by frame and shuts it down. Open loads the data, shows
 * the loading screen, opens the save, builds the store and bakes navigation, reporting each stage
 * through Done. Frame then settles the joystick, lets the optional bot act and steps the scene,
 * and Close ends it. Open has to return 0 before Frame is used.
 */
#include "app/GameSession.h"

#include <ostream>

#include "content/DataReader.h"
#include "content/prefabs/Shell.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavigationWorld.h"
#include "game/carriers/Player.h"
#include "game/shell/SplashManager.h"
#include "game/shell/UIManager.h"
#include "game/tuning/VariableClass.h"

namespace app {

// Returns 0 on success, 2 when the store data can't be loaded and 3 when the save is locked. Other
// save problems only print a message and the session goes on.
int GameSession::Open(const SessionOptions& options, std::ostream& err, const StepDone& stepDone) {
    try {
        data = content::LoadStoreData(options.data.empty() ? content::DefaultStoreDataPath() : options.data);
    } catch (const content::ContentError& e) {
        err << "storefloor: " << e.what() << "\n";
        return 2;
    }
    for (const std::string& w : data.warnings) err << "storefloor: warning: " << w << "\n";
    // Weighed by what they cost: the store's build and the navigation bake are most of it.
    loading_->AddStep("save");
    loading_->AddStep("store", 3);
    loading_->AddStep("navigation", 2);
    // Built before the slow stages, since Done refreshes the splash stored here.
    scene.Load([&](engine::Scene& s) { store.splash = &content::BuildLoadingScreen(s, data, loading_); });
    if (stepDone) stepDone("start");

    const std::string path = options.save.empty() ? engine::ProgressStore::DefaultPath() : options.save;
    switch (progress.Open(path)) {
        case engine::OpenStatus::Locked:
            err << "storefloor: the save file " << path << " is in use by another storefloor\n";
            return 3;
        case engine::OpenStatus::IoError:
            err << "storefloor: cannot use the save file " << path << "; progress will not be kept\n";
            break;
        case engine::OpenStatus::ReadOnly:
            err << "storefloor: the save file " << path << " is read-only; progress is shown but will not be kept\n";
            break;
        case engine::OpenStatus::Restored:
            err << "storefloor: the save file " << path << " was damaged; it was moved aside and the last good copy restored\n";
            break;
        case engine::OpenStatus::Recovered:
            err << "storefloor: the save file " << path << " was damaged; it was moved aside and a new game starts\n";
            break;
        case engine::OpenStatus::Ok: break;
    }
    useStore_.emplace(progress);
    Done("save", stepDone);

    // Seeding and resetting come before BuildStore, so the build starts from the same random state
    // and variables for a given seed.
    engine::DefaultRandom().Seed(options.seed);
    Game::VariableClass::ResetToInitialValues();
    content::BuildStore(scene, data, store);
    if (options.playerAt && store.player) store.player->GetTransform().SetPosition(*options.playerAt);
    Done("store", stepDone);

    // Baked here rather than on the first path query, so that the loading screen can tell it.
    scene.Service<engine::NavigationWorld>().Build();
    Done("navigation", stepDone);

    if (Game::SplashManager* splash = store.splash.Get())
        splash->Loaded.Subscribe([] { engine::Log::Info("GameLoaded"); });
    if (options.bot) bot_.emplace(scene, store, options.botOrders);
    return 0;
}

// The step name has to match one given to AddStep. The splash is refreshed before the callback, so
// a callback that draws shows the new progress.
void GameSession::Done(std::string_view step, const StepDone& stepDone) {
    loading_->CompleteStep(step);
    if (!stepDone) return;
    if (Game::SplashManager* splash = store.splash.Get()) splash->Refresh();
    stepDone(step);
}

void GameSession::HoldJoystickWhilePanelsShow() {
    engine::Joystick* stick = store.joystick.Get();
    const Game::UIManager* ui = store.ui.Get();
    if (!stick || !ui) return;
    // Switching the stick off lets go of a finger that still held it when the panel opened. A
    // camera sequence's overlay holds it the same way.
    const engine::GameObject* overlay = store.guidance.panel.Get();
    const bool panel = ui->AnyPanelOpen() || (overlay && overlay->ActiveSelf());
    // Equal values mean a mismatch: enabled with a panel open, or disabled with none. Only then is
    // the stick switched.
    if (stick->IsEnabled() == panel) stick->SetEnabled(!panel);
    if (panel) stick->SetKeyboardAxes(0, 0);
}

void GameSession::Frame(float frameTime) {
    HoldJoystickWhilePanelsShow();
    // The bot sits out the first frame, so the scene has been stepped once before it reads any
    // state.
    if (bot_ && frames_ > 0) bot_->Think();
    scene.Step(frameTime);
    ++frames_;
    const double now = scene.GetTime().TimeSinceStartPrecise();
    // Measured in scene time: after a checkpoint at 31.2 s, the next comes on the first frame at
    // or past 61.2 s.
    if (now - lastCheckpoint_ >= 30) {
        progress.Checkpoint();
        lastCheckpoint_ = now;
    }
}

void GameSession::Close() {
    // Quit goes first so that progress written while the scene shuts down is still included in the
    // flush.
    scene.Quit();
    progress.Flush();
}

}  // namespace app
