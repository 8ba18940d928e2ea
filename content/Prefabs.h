#pragma once
// Prefab builders: small functions that make one kind of store object from its data. The store
// (Store.cpp) and the test shops call them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/StoreData.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Joystick.h"
#include "game/goods/Enums.h"

namespace Game {
class Cashier;
class ClientSpawner;
class Garbage;
class Games;
class MoneyManager;
class Player;
class ProductSpawner;
class Shelf;
class ZoneActivation;
}  // namespace Game

namespace content {

// Shared pieces of one store build.
struct Kit {
    std::shared_ptr<const engine::AnimatorController> characterAnimator;
    std::shared_ptr<const engine::AnimatorController> boxAnimator;
    std::shared_ptr<const engine::AnimatorController> lidAnimator;
    std::shared_ptr<const engine::Template> moneyTemplate;
    std::shared_ptr<const engine::Template> boxTemplate;
    std::shared_ptr<const engine::Template> openEffect;
    std::shared_ptr<const engine::Template> confetti;
    std::map<Game::ItemType, std::shared_ptr<const engine::Template>> goods;
    engine::Ref<Game::MoneyManager> moneyManager;

    const std::shared_ptr<const engine::Template>& Goods(Game::ItemType type) const;
};

// The animator controllers and templates every store uses; goods templates from the products.
Kit MakeKit(const StoreData& data);

// The balance, with its on-screen text.
Game::MoneyManager& MakeMoneyManager(engine::Scene& scene, int startMoney, engine::Transform* canvas);
// A full-screen canvas with the floating joystick; returns the joystick.
engine::Joystick& MakeJoystick(engine::Scene& scene, engine::Transform& canvas);
engine::Transform& MakeCanvas(engine::Scene& scene);
// The main camera, following the player from above and behind.
void MakeCamera(engine::Scene& scene, Game::Player& player);
// Floor, walls and furniture: solid for characters, obstacles for the navigation mesh.
void MakeFloorAndWalls(engine::Scene& scene, const StoreData& data);

Game::Player& MakePlayer(engine::Scene& scene, const Kit& kit, const engine::Vector3& at, int moveSpeed,
                         engine::Joystick* joystick);
Game::ProductSpawner& MakeStation(engine::Scene& scene, const Kit& kit, const StationData& station, Game::Player& player);
Game::Shelf& MakeShelf(engine::Scene& scene, const Kit& kit, const ShelfData& shelf, engine::GameObject* onObject = nullptr);
Game::Cashier& MakeRegister(engine::Scene& scene, const Kit& kit, const RegisterData& data);
Game::Garbage& MakeGarbage(engine::Scene& scene, const Kit& kit, const engine::Vector3& at, int capacity);
std::shared_ptr<const engine::Template> MakeClientTemplate(const Kit& kit, const ClientLook& look, const ClientsData& clients);
Game::ClientSpawner& MakeClientSpawner(engine::Scene& scene, const Kit& kit, const ClientsData& clients);
// A zone at `at` that switches `opens` on when bought; its own object is `zoneObject` when given
// (a shelf behind a zone stands on the zone's object, so the zone reports it when it opens).
Game::ZoneActivation& MakeZone(engine::Scene& scene, const Kit& kit, const ZoneData& zone, const engine::Vector3& at,
                               engine::GameObject& opens, engine::GameObject* zoneObject = nullptr);

}  // namespace content
