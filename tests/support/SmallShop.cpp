#include "support/SmallShop.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/customers/ClientSpawner.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/Shelf.h"
#include "game/staff/StaffCharacter.h"
#include "game/store/Games.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"
#include "game/upgrades/HrManager.h"

namespace testing_support {

using engine::Vector2;
using engine::Vector3;

namespace {

// Joystick settings of the content prefab: full deflection at 110 canvas units, and the canvas
// matches the default 1080x1920 screen, so one canvas unit is one pixel.
constexpr float kStickPixels = 110;

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

content::StoreData ShopData(const SmallShopOptions& o) {
    content::StoreData d;
    d.file = "small shop";
    d.floor.size = {16, 0.2f, 16};
    d.player.start = {0, 0, 0};
    d.player.moveSpeed = 5;
    d.money.startMoney = o.startMoney;

    content::ProductData mouse;
    mouse.type = Game::ItemType::Mouse;
    mouse.price = o.mousePrice;
    mouse.color = {0.95f, 0.55f, 0.15f, 1};
    mouse.size = {0.35f, 0.2f, 0.45f};
    d.products.push_back(mouse);

    d.stations.push_back({Game::ItemType::Mouse, {-4, 0, 3}, ""});
    content::ShelfData shelf;
    shelf.type = Game::ItemType::Mouse;
    shelf.position = {3, 0, 4};
    shelf.slots = o.shelfSlots;
    shelf.waitPoints = o.waitPoints;
    d.shelves.push_back(shelf);
    // Turned round: the cashier's spot faces north, the queue runs south to the entrance.
    d.register_.position = {-4, 0, -1};
    d.register_.rotationY = 180;
    d.register_.queuePoints = o.queuePoints;
    d.register_.queueSpacing = 1.3f;

    content::ClientsData& c = d.clients;
    c.spawnPoint = {0, 0, -6.5f};
    for (int i = 0; i < o.exitPoints; ++i) c.exitPoints.push_back({1.5f + 1.2f * float(i), 0, -6.8f});
    c.maxClients = o.maxClients;
    c.secondsBetweenSpawn = o.secondsBetweenSpawn;
    c.poolPerLook = o.poolPerLook;
    c.maxNumberOfOneGoods = o.maxNumberOfOneGoods;
    c.speed = o.clientSpeed;
    c.rotationDuration = o.rotationDuration;
    const engine::Color colors[] = {{0.85f, 0.25f, 0.3f, 1}, {0.3f, 0.75f, 0.4f, 1}, {0.55f, 0.4f, 0.85f, 1}};
    for (int i = 0; i < o.looks; ++i) c.looks.push_back({"Shopper " + std::to_string(i), colors[i % 3]});
    d.garbage.position = {5.5f, 0, -2};
    d.garbage.capacity = 10;
    if (o.staff) {
        d.staff.members.push_back({Game::CarrierKind::Staff, {2, 0, 0}});
        d.staff.wayMid = {0, 0, 2};
        d.staff.overflow = {1, 0, -1};
        d.hr.hireStartPrice = o.staffHirePrice;
    }
    return d;
}

}  // namespace

SmallShop::SmallShop(SmallShopOptions o) : options(o), data(ShopData(o)), store(o.storePath) {
    Game::VariableClass::ResetToInitialValues();
    engine::DefaultRandom().Seed(o.seed);

    // Built exactly as the store is, from a smaller data set.
    content::BuildStore(scene, data, built);
    player = built.player;
    joystick = built.joystick;
    money = built.money;
    station = built.stations.front();
    shelf = built.shelves.front().shelf;
    cashier = built.cashier;
    spawner = built.spawner;
    garbage = built.garbage;
    games = built.games;
    if (built.staff.empty()) return;
    staffMember = built.staff.front().member;
    staffCharacter = built.staff.front().character;
    hr = built.hr;  // the store's own staff panel, hiring the one worker
}

SmallShop::~SmallShop() { Game::VariableClass::ResetToInitialValues(); }

void SmallShop::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kFrame);
}

float SmallShop::Now() const { return scene.GetTime().UnscaledTime(); }

Vector3 SmallShop::StationSpot() const { return Flat(station->GetTransform().Position()); }

// In front of the shelf, inside its volume and between its wait points' row and its body.
Vector3 SmallShop::ShelfSpot() const { return Flat(shelf->GetTransform().TransformPoint({0, 0, -0.75f})); }

// Behind the counter, on the far side from the queue.
Vector3 SmallShop::RegisterSpot() const { return Flat(cashier->GetTransform().TransformPoint({0, 0, -1.25f})); }

Vector3 SmallShop::PlayerPosition() const { return player->GetTransform().Position(); }

bool SmallShop::SteerTo(const Vector3& target, float arrive) {
    const Vector3 at = Flat(PlayerPosition());
    Vector3 d = Flat(target) - at;
    const float length = d.Magnitude();
    if (length < arrive) {
        Release();
        return true;
    }
    d = d * (1.0f / length);
    // Ease off for the last stretch so the player stops inside the spot.
    const float deflection = length < 0.8f ? 0.45f : 1.0f;
    auto& input = scene.Service<engine::UiInput>();
    auto& screen = scene.Service<engine::Screen>();
    if (!fingerDown_) {
        fingerOrigin_ = {float(screen.Width()) * 0.5f, float(screen.Height()) * 0.25f};
        input.PointerDown(kFinger, fingerOrigin_);
        fingerDown_ = true;
    }
    // Screen right is the store's +x, screen up its +z.
    input.PointerMove(kFinger, fingerOrigin_ + Vector2{d.x, d.z} * (kStickPixels * deflection));
    return false;
}

void SmallShop::Release() {
    if (!fingerDown_) return;
    scene.Service<engine::UiInput>().PointerUp(kFinger, fingerOrigin_);
    fingerDown_ = false;
}

std::vector<Game::Client*> SmallShop::PooledClients() const {
    std::vector<Game::Client*> out;
    const Game::ClientSpawner* s = spawner.Get();
    if (!s) return out;
    for (std::size_t i = 0; i < s->Count(); ++i)
        if (engine::GameObject* o = s->At(i))
            if (auto* c = o->GetComponent<Game::Client>()) out.push_back(c);
    return out;
}

}  // namespace testing_support
