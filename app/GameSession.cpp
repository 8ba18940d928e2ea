#include "app/GameSession.h"

#include <ostream>

#include "content/DataReader.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/carriers/Player.h"
#include "game/tuning/VariableClass.h"

namespace app {

int GameSession::Open(const SessionOptions& options, std::ostream& err) {
    try {
        data = content::LoadStoreData(options.data.empty() ? content::DefaultStoreDataPath() : options.data);
    } catch (const content::ContentError& e) {
        err << "storefloor: " << e.what() << "\n";
        return 2;
    }
    const std::string path = options.save.empty() ? engine::ProgressStore::DefaultPath() : options.save;
    switch (progress.Open(path)) {
        case engine::OpenStatus::Locked:
            err << "storefloor: the save file " << path << " is in use by another storefloor\n";
            return 3;
        case engine::OpenStatus::IoError:
            err << "storefloor: cannot use the save file " << path << "; progress will not be kept\n";
            break;
        case engine::OpenStatus::Recovered:
            err << "storefloor: the save file " << path << " was damaged; it was moved aside and a new game starts\n";
            break;
        case engine::OpenStatus::Ok: break;
    }
    useStore_.emplace(progress);
    engine::DefaultRandom().Seed(options.seed);
    Game::VariableClass::ResetToInitialValues();
    content::BuildStore(scene, data, store);
    if (options.playerAt && store.player) store.player->GetTransform().SetPosition(*options.playerAt);
    if (options.bot) bot_.emplace(scene, store);
    return 0;
}

void GameSession::Frame(float frameTime) {
    if (bot_ && frames_ > 0) bot_->Think();
    scene.Step(frameTime);
    ++frames_;
    const double now = scene.GetTime().TimeSinceStartPrecise();
    if (now - lastCheckpoint_ >= 30) {
        progress.Checkpoint();
        lastCheckpoint_ = now;
    }
}

void GameSession::Close() {
    scene.Quit();
    progress.Flush();
}

}  // namespace app
