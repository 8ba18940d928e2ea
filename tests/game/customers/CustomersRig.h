/*
 * Builds the pieces of a shop directly in an empty scene and advances that scene in fixed frames.
 * The builders create objects, set the components' fields by hand and return references into the
 * scene, so these are good only while the rig lives. A test builds first, then calls Run or
 * RunUntil to let the components act.
 */
#pragma once
// A store in code for the customer tests: shelves, the register, the spawner as exit, client
// templates with their stack and a "BoxPoint" child, and stepping helpers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/checkout/Cashier.h"
#include "game/customers/Client.h"
#include "game/customers/ClientSpawner.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/goods/TargetPoint.h"
#include "game/shelving/Shelf.h"
#include "game/tuning/VariableClass.h"

namespace customers_test {

constexpr float kFrame = 1.0f / 60.0f;

class Rig {
public:
    // The tuning values are static, so they are reset on both sides: a test neither inherits a
    // changed value nor leaves one behind. The destructor body runs before the scene is destroyed.
    Rig() { Game::VariableClass::ResetToInitialValues(); }
    ~Rig() { Game::VariableClass::ResetToInitialValues(); }

    engine::Scene scene;

    Game::Shelf& MakeShelf(const std::string& icon, Game::ItemType type, int goods = 0) {
        engine::GameObject& o = scene.CreateObject("Shelf" + icon);
        engine::GameObject& h = scene.CreateObject("holder", &o.GetTransform());
        Game::Shelf& s = o.AddComponent<Game::Shelf>();
        s._holder = &h.GetTransform();
        s._requiredItemType = type;
        s._icon = icon;
        s._prefab = std::make_shared<engine::Template>(icon, [type](engine::GameObject& root) { root.AddComponent<Game::Goods>().ItemType = type; });
        for (int i = 0; i < 8; ++i) s._options._predefinedItemPositions.push_back({0.4f * float(i), 0, 0});
        s._clientWaitPoints.emplace_back(&MakePoint("shelfPoint", {0, 0, 0}));
        // Stocking comes last because it reads _requiredItemType from the shelf.
        Stock(s, goods);
        return s;
    }
    // Nothing here checks whether the shelf took an item, so a test that depends on the count has
    // to look at the shelf itself.
    void Stock(Game::Shelf& shelf, int count) {
        for (int i = 0; i < count; ++i) {
            auto& goods = scene.CreateObject("Goods").AddComponent<Game::Goods>();
            goods.ItemType = shelf._requiredItemType;
            shelf.TryAddGoods(&goods);
        }
    }

    Game::ClientTargetPoint& MakePoint(const std::string& name, engine::Vector3 at, float yaw = 0) {
        engine::GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPositionAndRotation(at, engine::Quaternion::Euler({0, yaw, 0}));
        return o.AddComponent<Game::ClientTargetPoint>();
    }

    Game::Cashier& MakeCashier(int points = 3) {
        engine::GameObject& o = scene.CreateObject("Register");
        Game::Cashier& c = o.AddComponent<Game::Cashier>();
        c._icon = "register";
        for (int i = 0; i < points; ++i) c._clientWaitPoints.emplace_back(&MakePoint("queue", {float(i), 0, 5}));
        // Calling front() on an empty list is undefined, hence the guard. With three points the
        // queue stands at x = 0, 1 and 2, and payment happens at x = 0.
        if (points > 0) c._paymentPoint = c._clientWaitPoints.front();
        return c;
    }

    // A plain shopper: its stack, the client and a "BoxPoint" child.
    static void ClientRecipe(engine::GameObject& root, int maxGoods) {
        root.SetTag("Client");
        auto& inventory = root.AddComponent<Game::Inventory>();
        Game::Client& client = root.AddComponent<Game::Client>();
        client._inventory = &inventory;
        client._maxNumberOfOneGoods = maxGoods;
        engine::GameObject& boxPoint = root.GetScene().CreateObject("BoxPoint", &root.GetTransform());
        inventory._boxPoint = &boxPoint.GetTransform();
    }
    static std::shared_ptr<engine::Template> ClientTemplate(const std::string& name, int maxGoods = 1) {
        return std::make_shared<engine::Template>(name, [maxGoods](engine::GameObject& root) { ClientRecipe(root, maxGoods); });
    }

    void Run(float seconds, float frame = kFrame) {
        // The small slack absorbs rounding in the summed time: 0.05 s at 1/60 takes three steps,
        // without a fourth when the sum ends just under 0.05.
        for (float t = 0; t < seconds - 1e-5f; t += frame) scene.Step(frame);
    }
    // Steps before it asks, so a condition that already holds still costs one frame, and zero
    // seconds returns false without asking.
    bool RunUntil(const std::function<bool()>& done, float seconds, float frame = kFrame) {
        for (float t = 0; t < seconds; t += frame) {
            scene.Step(frame);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace customers_test
