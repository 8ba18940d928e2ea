#pragma once
// The store's doors: a glass double door at the entrance whose leaves swing in while the player
// or staff walk through (shoppers pass it as it stands), and the back door in the right-hand
// wall, a leaf on a hinge that people push open and that closes itself. Data: "doors".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Game {
class Door;
class DoorObject;
}  // namespace Game

namespace content {

struct StoreDoors {
    engine::Ref<Game::DoorObject> entranceLeft, entranceRight;
    engine::Ref<Game::Door> backDoor;
};

void ReadDoors(const DataReader& root, StoreData& d);
StoreDoors BuildDoors(engine::Scene& scene, const DoorsData& data);

}  // namespace content
