#pragma once
// The player: a walker under the joystick with its carry stack, money pool, floating texts and
// full-stack label; and the camera that follows it. Data: "player", "camera".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "content/prefabs/Kit.h"
#include "engine/core/Scene.h"
#include "engine/ui/Joystick.h"

namespace Game {
class Player;
}

namespace content {

void ReadPlayer(const DataReader& root, StoreData& d);
Game::Player& BuildPlayer(engine::Scene& scene, const Kit& kit, const PlayerData& player, const MoneyData& money,
                          engine::Joystick* joystick);
// The main camera, in place before the first late tick so that the first frame is framed.
void BuildCamera(engine::Scene& scene, const CameraData& camera, Game::Player& player);

}  // namespace content
