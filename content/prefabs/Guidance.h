#pragma once
// What leads a new player through the store: the camera sequences (a camera framing each new
// spot, the overlay panel that holds the player still, the texts), and at each spot a guide that
// the sequence switches on: a bright arrow bobbing above it, a line on the floor from the player,
// and the pointer at the screen's edge while the spot is out of view. The guide goes off for good
// when the player first walks in. Also the hint under the balance. Data: "guidance".
//
//   GuidePlaces places;  places.spots["station:Mouse"] = stationFront;  ...
//   StoreGuidance g = BuildGuidance(scene, d, places);
//   g.cams->GatePlayed.Subscribe(...);  g.panel->ActiveSelf();  // the overlay shows
#include <map>
#include <string>
#include <vector>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Flags.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Game {
class MoneyManager;
class PlayerCamDetect;
class SplashManager;
class TextUpdater;
class WayPointArrow;
}  // namespace Game

namespace content {

struct StoreGuidance {
    engine::Ref<Game::PlayerCamDetect> cams;
    // Shown while a sequence's camera is on; the session holds the stick while it shows.
    engine::Ref<engine::GameObject> panel;
    std::vector<engine::Ref<engine::GameObject>> guides;   // one per spot, in data order
    std::vector<engine::Ref<Game::WayPointArrow>> edges;   // each guide's off-screen pointer
    engine::Ref<Game::TextUpdater> hint;
};

// What the guidance points at and reads, as the earlier steps built it.
struct GuidePlaces {
    std::map<std::string, engine::Vector3> spots;  // by the data's place names, on the floor
    // What the zones in front of the lines' shelves and stations cost ("shelf:Keyboard" ...).
    std::map<std::string, int> prices;
    engine::Transform* player = nullptr;
    Game::MoneyManager* money = nullptr;
    Game::SplashManager* splash = nullptr;  // none: a stand-in that reports loaded at once
    const StoreFlags* flags = nullptr;
    engine::Transform* hud = nullptr;  // the balance's canvas, for the hint
};

void ReadGuidance(const DataReader& root, StoreData& d);
StoreGuidance BuildGuidance(engine::Scene& scene, const StoreData& d, const GuidePlaces& places);

}  // namespace content
