#pragma once
// A small shop built in code from the content prefabs: one mouse station, one mouse shelf with
// wait points, a register with its queue, a client spawner with exit points, a garbage bin, the
// player under a full-screen joystick, the balance and a store controller wired as the first
// store wires it, on a floor with a navigation surface. Progress goes to a temporary store.
//
//   testing_support::SmallShop shop;          // built; awake and enable have run
//   while (!shop.SteerTo(shop.StationSpot())) shop.Step();   // a finger on the stick
//   shop.Release();
//
// Layout (top view, +z up the screen): entrance and exits along z = -6.5, the register at
// (-4, -1) with its queue running south towards the entrance, the station at (-4, 3), the shelf
// at (3, 4) facing south with its wait points in front. With staff: the worker's middle point at
// (0, 2), its overflow point at (1, -1), the worker starting at (2, 0).
#include <cstdint>
#include <string>
#include <vector>

#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Joystick.h"
#include "support/TempStore.h"

namespace Game {
class Cashier;
class Client;
class ClientSpawner;
class Garbage;
class Games;
class HrManager;
class MoneyManager;
class Player;
class ProductSpawner;
class Shelf;
class StaffCharacterBase;
}  // namespace Game

namespace testing_support {

struct SmallShopOptions {
    int maxClients = 2;
    float secondsBetweenSpawn = 3;
    int maxNumberOfOneGoods = 2;
    int mousePrice = 3;
    int looks = 2;
    int poolPerLook = 2;
    int startMoney = 0;
    int shelfSlots = 6;
    int waitPoints = 2;
    int queuePoints = 4;
    int exitPoints = 3;
    float clientSpeed = 3.5f;
    float rotationDuration = 0.2f;
    std::uint64_t seed = 7;  // the shared random source (shopping lists, pool order)
    // One hireable Staff-tier worker and the staff panel that hires it (no stand).
    bool staff = false;
    int staffHirePrice = 0;
    // The progress store's file, kept afterwards, for a restart on it; empty: a fresh temporary one.
    std::string storePath;
};

class SmallShop {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit SmallShop(SmallShopOptions options = {});
    ~SmallShop();
    SmallShop(const SmallShop&) = delete;
    SmallShop& operator=(const SmallShop&) = delete;

    // Frames of kFrame seconds.
    void Step(int frames = 1);
    float Now() const;

    // Where the player stands to use each place: inside its volume, clear of its solid parts.
    engine::Vector3 StationSpot() const;
    engine::Vector3 ShelfSpot() const;
    engine::Vector3 RegisterSpot() const;

    // Drags a finger on the joystick towards `target` (on the floor) for the next frame; true
    // once the player stands within `arrive` of it (the finger is then lifted). Straight lines
    // only: the layout keeps the three spots in sight of each other.
    bool SteerTo(const engine::Vector3& target, float arrive = 0.3f);
    void Release();
    bool FingerDown() const { return fingerDown_; }

    engine::Vector3 PlayerPosition() const;
    // Every client copy of the spawner's pool, active or not, in pool order.
    std::vector<Game::Client*> PooledClients() const;

    SmallShopOptions options;
    content::StoreData data;
    TempStore store;  // outlives the scene: components write to it until they are gone
    engine::Scene scene;
    content::StoreScene built;

    engine::Ref<Game::Player> player;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<Game::MoneyManager> money;
    engine::Ref<Game::ProductSpawner> station;
    engine::Ref<Game::Shelf> shelf;
    engine::Ref<Game::Cashier> cashier;
    engine::Ref<Game::ClientSpawner> spawner;
    engine::Ref<Game::Garbage> garbage;
    engine::Ref<Game::Games> games;
    engine::Ref<Game::HrManager> hr;                      // with options.staff
    engine::Ref<engine::GameObject> staffMember;           // switched off until hired
    engine::Ref<Game::StaffCharacterBase> staffCharacter;

private:
    static constexpr int kFinger = 3;
    bool fingerDown_ = false;
    engine::Vector2 fingerOrigin_{};
};

}  // namespace testing_support
