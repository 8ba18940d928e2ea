/*
 * Builds one complete delivery scene, runs its first frame and keeps raw pointers to the objects
 * the tests touch. Construction resets the tuning values, sets the screen size, wires the manager,
 * the truck and the panel together, then listens for unloaded products. Tests act through the
 * manager, taps or the player's position and advance time in kDt steps, while small helpers read
 * the order and the carry stack back as plain lists. Saved data is left to the caller, who must
 * fill the store before creating a session.
 */
#pragma once
// An order stand, an unloading area and a truck with its route, in code: the balance, the
// player's carry stack, three product templates and the panel's buttons on a canvas.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/VariableClass.h"

namespace deliveries_test {

constexpr float kDt = 0.02f;
const engine::Vector3 kAreaAt{0, 0, 0};
const engine::Vector3 kOutside{20, 0, 0};
// Ten units before the first waypoint at x = -50, which is five frames at the default speed.
const engine::Vector3 kTruckStart{-60, 0, 10};

inline std::shared_ptr<const engine::Template> Product(const std::string& name, Game::ItemType type) {
    // The template's name is what Pending() returns and what the tests expect in the store, so
    // renaming a product affects stored orders too.
    return std::make_shared<engine::Template>(name, [type](engine::GameObject& root) {
        auto& goods = root.AddComponent<Game::Goods>();
        goods.ItemType = type;
    });
}

struct RigOptions {
    // Indices run from 0 to routePoints - 1, so the default route ends at index 10.
    int routePoints = 11;
    float truckSpeed = 100;  // two units a frame
    int spawnPoints = 2;
};

// One play session; the test keeps the store file across sessions.
struct Session {
    // The scene owns the objects behind the pointers below, so none of them may be used after the
    // session is gone.
    engine::Scene scene;
    Game::MoneyManager* money = nullptr;
    Game::ProductManager* pm = nullptr;
    Game::WaypointSystem* truck = nullptr;
    engine::GameObject* player = nullptr;
    Game::Inventory* stack = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* boxes = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::GameObject* arrowPlayer = nullptr;
    engine::GameObject* horn = nullptr;
    engine::GameObject* truckBoxes = nullptr;
    engine::GameObject* parent = nullptr;
    std::vector<engine::GameObject*> points;
    std::vector<engine::GameObject*> route;
    engine::Button* orderButton = nullptr;
    std::vector<engine::Button*> productButtons;
    engine::Button* confirm = nullptr;
    engine::Button* clear = nullptr;
    engine::Button* close = nullptr;
    // One entry per ProductUnloaded event, in order: the product's object and whether the stack
    // took it.
    std::vector<std::pair<engine::GameObject*, bool>> unloaded;

    // Initialised before the constructor body, which needs the list to make one button per
    // product. Its order gives the indices the tests use: 0 Mouse, 1 Keyboard, 2 Phone.
    std::vector<std::shared_ptr<const engine::Template>> products{
        Product("Mouse", Game::ItemType::Mouse), Product("Keyboard", Game::ItemType::Keyboard), Product("Phone", Game::ItemType::Phone)};

    explicit Session(RigOptions o = {}) {
        Game::VariableClass::ResetToInitialValues();
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        scene.Load([&](engine::Scene& s) {
            money = &s.CreateObject("MoneyManager").AddComponent<Game::MoneyManager>();
            money->moneyText = &s.CreateObject("MoneyText").AddComponent<engine::Text>();

            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->GetTransform().SetPosition(kOutside);
            player->AddComponent<engine::SphereCollider>().isTrigger = true;
            stack = &player->AddComponent<Game::Inventory>();
            stack->_itemsHolder = &s.CreateObject("ItemsHolder", &player->GetTransform()).GetTransform();
            stack->_step = 0.3f;

            engine::GameObject& area = s.CreateObject("UnloadingArea");
            area.GetTransform().SetPosition(kAreaAt);
            auto& volume = area.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {2, 2, 2};
            pm = &area.AddComponent<Game::ProductManager>();
            parent = &s.CreateObject("SpawnParent");
            parent->GetTransform().SetPosition({0, 0.5f, 0});
            pm->spawnParent = &parent->GetTransform();
            for (int i = 0; i < o.spawnPoints; ++i) {
                engine::GameObject& p = s.CreateObject("UnloadPoint" + std::to_string(i));
                p.GetTransform().SetPosition({-1.0f + float(i), 0, 0.5f});
                pm->spawnPoints.emplace_back(&p.GetTransform());
                // Kept in the same order as spawnPoints, so a test can tell which point a product
                // should have used.
                points.push_back(&p);
            }
            pm->productPrefabs = products;
            pm->inventory = stack;
            pm->moneyManager = money;
            boxes = &s.CreateObject("Boxes");
            arrow = &s.CreateObject("Arrow");
            arrowPlayer = &s.CreateObject("ArrowPlayer");
            pm->Boxes = boxes;
            pm->Arrow = arrow;
            pm->ArrowPlayer = arrowPlayer;

            engine::GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            panel = &Element("OrderPanel", canvas, {0, 0, 1000, 1000});
            pm->Panel = panel;
            // A child of the canvas and not of the panel, so hiding the panel leaves it alone.
            orderButton = &Element("OrderButton", canvas, {800, 900, 150, 80}).AddComponent<engine::Button>();
            pm->Button = orderButton;
            for (std::size_t i = 0; i < products.size(); ++i) {
                // The buttons start at x = 100, 300 and 500 and are 150 wide; the tests tap by
                // these numbers, so moving a button means changing the taps.
                productButtons.push_back(&Element("Order" + products[i]->Name(), *panel, {100 + 200 * float(i), 100, 150, 80})
                                              .AddComponent<engine::Button>());
                pm->productButtons.emplace_back(productButtons.back());
            }
            confirm = &Element("Confirm", *panel, {100, 300, 150, 80}).AddComponent<engine::Button>();
            clear = &Element("Clear", *panel, {300, 300, 150, 80}).AddComponent<engine::Button>();
            close = &Element("Close", *panel, {500, 300, 150, 80}).AddComponent<engine::Button>();
            // Only pointers are handed over. The rig adds no click handlers, so a working tap
            // shows that the manager attached its own.
            pm->confirmButton = confirm;
            pm->clearButton = clear;
            pm->closeButton = close;

            engine::GameObject& t = s.CreateObject("Truck");
            t.GetTransform().SetPosition(kTruckStart);
            truck = &t.AddComponent<Game::WaypointSystem>();
            horn = &s.CreateObject("Horn", &t.GetTransform());
            truckBoxes = &s.CreateObject("TruckBoxes", &t.GetTransform());
            horn->SetActive(false);
            truck->horn = horn;
            truck->boxes = truckBoxes;
            truck->productManager = pm;
            for (int i = 0; i < o.routePoints; ++i) {
                engine::GameObject& w = s.CreateObject("TruckWaypoint" + std::to_string(i));
                // Four units apart from x = -50: eleven points end at x = -10, and a leg takes two
                // frames at the default speed.
                w.GetTransform().SetPosition({-50.0f + 4.0f * float(i), 0, 10});
                route.push_back(&w);
                truck->waypoints.push_back({&w.GetTransform(), engine::Quaternion::Euler(0, 90, 0), o.truckSpeed, 5});
            }
            // Manager and truck point at each other, so this half waits until the truck exists.
            pm->truckWay = truck;
        });
        // Subscribed before the first step, so a product unloaded in that frame is recorded too.
        // The handler keeps this, so a session must stay at its address.
        pm->ProductUnloaded.Subscribe([this](engine::GameObject* g, bool taken) { unloaded.emplace_back(g, taken); });
        // One frame has run when the constructor returns, so the buttons already reflect the
        // stored balance.
        scene.Step(kDt);
    }
    ~Session() { Game::VariableClass::ResetToInitialValues(); }

    engine::GameObject& Element(const std::string& name, engine::GameObject& under, engine::Rect r) {
        engine::GameObject& go = scene.CreateObject(name, &under.GetTransform());
        auto& rect = go.AddComponent<engine::UiRect>();
        // With anchors and pivot at zero, the rectangle is a plain corner and size: {100, 100,
        // 150, 80} covers x 100 to 250 and y 100 to 180.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({r.x, r.y});
        rect.SetSizeDelta(r.Size());
        return go;
    }

    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, since a quotient such as 0.3 / 0.02 may land
        // just under 15 and would be cut to 14.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
    // A finger on the screen, handled in the next frame.
    void Tap(engine::Vector2 at) {
        auto& input = scene.Service<engine::UiInput>();
        input.PointerDown(0, at);
        input.PointerUp(0, at);
        scene.Step(kDt);
    }
    void Enter() {
        // The player moves in one jump; the step that follows gives the trigger a frame to notice
        // it.
        player->GetTransform().SetPosition(kAreaAt);
        scene.Step(kDt);
    }
    void Leave() {
        player->GetTransform().SetPosition(kOutside);
        scene.Step(kDt);
    }
    void DriveToTheEnd() {
        // The cap of 2000 frames, 40 s, keeps a truck that never stops from hanging the test.
        // Reaching it is not reported, so callers check the result themselves.
        for (int i = 0; i < 2000 && truck->isMoving; ++i) scene.Step(kDt);
    }
    std::vector<std::string> Pending() const {
        std::vector<std::string> names;
        for (const auto& p : pm->selectedProducts) names.push_back(p->Name());
        return names;
    }
    std::vector<Game::ItemType> Stacked() const {
        std::vector<Game::ItemType> types;
        for (int i = 0; i < stack->ItemsCount(); ++i) types.push_back(stack->GoodsAt(i)->ItemType);
        return types;
    }
};

}  // namespace deliveries_test
