#pragma once
// What the headless runner and the window share: the store's data, the save file, the seed and
// the built store scene, opened in that order with the same messages.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"
#include "engine/store/ProgressStore.h"

namespace app {

struct SessionOptions {
    std::uint64_t seed = 1;
    std::string save;  // empty: the per-user default location
    std::string data;  // empty: the shipped store data
};

class GameSession {
public:
    // 0 when the store is built; otherwise the exit code (2: bad data, 3: save in use), with a
    // message on `err`.
    int Open(const SessionOptions& options, std::ostream& err);
    // Flushes what the game wrote; the save file stays open until the session ends.
    void Close();

    content::StoreData data;
    engine::ProgressStore progress;  // before the scene: it outlives the scene's components

private:
    std::optional<engine::ProgressStore::ScopedDefault> useStore_;

public:
    engine::Scene scene;
    content::StoreScene store;
};

}  // namespace app
