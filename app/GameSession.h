#pragma once
// What the headless runner and the window share: the store's data, the save file, the seed and
// the built store scene, opened in that order with the same messages, and the outer loop around
// the scene's frame (the bot, the step, the periodic checkpoint), written once here.
//
// Opening reports its steps (the save, the store, the navigation mesh) to the loading screen,
// which is built first; a window draws it between the steps.
//
//   GameSession session;
//   if (int code = session.Open({seed, save, data, bot}, std::cerr, [&](std::string_view step) { draw(); })) return code;
//   while (running) session.Frame(frameTime);
//   session.Close();
#include <cstdint>
#include <iosfwd>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Bot.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector3.h"
#include "engine/store/ProgressStore.h"
#include "game/shell/LoadingProgress.h"

namespace app {

struct SessionOptions {
    std::uint64_t seed = 1;
    std::string save;  // empty: the per-user default location
    std::string data;  // empty: the shipped store data
    bool bot = false;  // the bot plays, through the joystick model
    // The bot places no orders: every coin it spends then shows in the save (the kill test).
    bool botOrders = true;
    // Where the player stands at the start instead of the data's spot (to set up a screenshot).
    std::optional<engine::Vector3> playerAt;
};

class GameSession {
public:
    // Called after each loading step with the step's name, while no frames run.
    using StepDone = std::function<void(std::string_view step)>;

    // 0 when the store is built; otherwise the exit code (2: bad data, 3: save in use), with a
    // message on `err`.
    int Open(const SessionOptions& options, std::ostream& err, const StepDone& stepDone = {});
    // One turn of the outer loop: the joystick is kept off the player while a panel shows, the
    // bot moves the joystick model, the scene runs one frame of `frameTime` seconds, and every 30
    // simulated seconds the save's log is folded into the file (a quiet moment, never every
    // frame). The bot sits out the first frame, which loads the save.
    void Frame(float frameTime);
    // Flushes what the game wrote; the save file stays open until the session ends.
    void Close();

    content::StoreData data;
    engine::ProgressStore progress;  // before the scene: it outlives the scene's components

private:
    std::optional<engine::ProgressStore::ScopedDefault> useStore_;

public:
    engine::Scene scene;
    content::StoreScene store;

private:
    void Done(std::string_view step, const StepDone& stepDone);
    void HoldJoystickWhilePanelsShow();

    std::shared_ptr<Game::LoadingProgress> loading_ = std::make_shared<Game::LoadingProgress>();
    std::optional<Bot> bot_;  // built with the store, when the bot plays
    long frames_ = 0;
    double lastCheckpoint_ = 0;
};

}  // namespace app
