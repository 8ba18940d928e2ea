// Cleaning and deliveries in the small shop, built as the store is: the robot, once switched
// on, cleans every piece of trash on its own; an order of three reaches the player's stack
// after the truck has come.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/carriers/Player.h"
#include "game/cleaning/CleanerAI.h"
#include "game/cleaning/TimerUI.h"
#include "game/cleaning/TrashCleanup.h"
#include "game/cleaning/TrashManager.h"
#include "game/cleaning/TrashSpawnPermit.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/money/MoneyManager.h"
#include "support/SmallShop.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;
using testing_support::SmallShop;
using testing_support::SmallShopOptions;

namespace {

// Runs two long scenes in a whole small shop, each wiring its own objects into shop.scene before
// it steps time and checks the outcome. In the first, a manager puts trash at three points and a
// robot clears it while the player stands still. In the second, button clicks place an order,
// closing the panel sends the truck, and the player fetches the goods on foot. The pointers filled
// inside Load are the handles that the rest of each test works with. Waits are loops that step
// until a condition holds or a limit is passed, and the checks after them decide.
TEST(CleaningInTheShop, TheRobotCleansEveryPieceWithoutThePlayer) {
    SmallShop shop;
    const Vector3 playerAt = shop.PlayerPosition();
    TrashManager* manager = nullptr;
    GameObject* robot = nullptr;
    GameObject* waitPoint = nullptr;
    std::vector<GameObject*> cleaned;
    // The collected pointers serve for counting only and are not followed, since they name pieces
    // that have been removed.
    const auto id = TrashCleanup::TrashRemoved.Subscribe([&](GameObject* t) { cleaned.push_back(t); });

    auto trash = std::make_shared<engine::Template>("Trash", [](GameObject& root) {
        auto& volume = root.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {0.8f, 0.6f, 0.8f};
        auto& cleanup = root.AddComponent<TrashCleanup>();
        // The ring hangs under the piece itself, and the timer refers to it twice: as an object
        // and through the image component on it.
        GameObject& ring = root.GetScene().CreateObject("TimerRing", &root.GetTransform());
        auto& timer = root.AddComponent<TimerUI>();
        timer.Image = &ring;
        timer.timerFillImage = &ring.AddComponent<engine::Image>();
        cleanup.timerUI = &timer;
    });
    shop.scene.Load([&](engine::Scene& s) {
        GameObject& m = s.CreateObject("TrashManager");
        manager = &m.AddComponent<TrashManager>();
        manager->trashPrefab = trash;
        manager->spawnInterval = 1;
        // Three points set the numbers expected further down: three pieces placed and three
        // cleaned.
        for (const Vector3& at : {Vector3{1.5f, 0, -3.5f}, Vector3{-1.5f, 0, 5.5f}, Vector3{6, 0, 2}}) {
            GameObject& p = s.CreateObject("TrashPoint");
            p.GetTransform().SetPosition(at);
            manager->spawnPoints.emplace_back(&p.GetTransform());
        }
        m.AddComponent<TrashSpawnPermit>();

        waitPoint = &s.CreateObject("CleanerWaitPoint");
        waitPoint->GetTransform().SetPosition({6, 0, -5});
        robot = &s.CreateObject("CleanerRobot");
        robot->SetTag("Cleaner");
        // The robot starts on its wait point. The nearest trash point, (1.5, 0, -3.5), is about
        // 4.7 away, so cleaning means leaving here and the last check shows a real return.
        robot->GetTransform().SetPosition({6, 0, -5});
        robot->AddComponent<engine::SphereCollider>().isTrigger = true;
        robot->AddComponent<engine::NavMeshAgent>().SetRadius(0.35f);
        auto& animator = robot->AddComponent<engine::Animator>(engine::AnimatorControllerBuilder()
                                                                    .AddBool("IsMove")
                                                                    .AddBool("IsClean")
                                                                    .AddLayer("Base")
                                                                    .AddState("Idle", 1)
                                                                    .AddState("Move", 1)
                                                                    .AddState("Clean", 1)
                                                                    .Build());
        auto& ai = robot->AddComponent<CleanerAI>();
        ai.waitPoint = &waitPoint->GetTransform();
        ai.animator = &animator;
        ai._animator = &animator;
        // Off until the cleaner spot is paid.
        robot->SetActive(false);
    });

    // Trash comes first; the robot is bought a little later.
    while (manager->spawnedTrashPositions.empty() && shop.Now() < 5) shop.Step();
    // Exactly one piece is expected because the calls to EnableSpawn come only later. Without it
    // the rest of the test has nothing to clean, so it stops here.
    ASSERT_EQ(manager->spawnedTrashPositions.size(), 1u);
    // The piece lies there with the robot inactive, so an empty list shows that nothing else in
    // the shop cleans it.
    shop.Step(60);
    EXPECT_TRUE(cleaned.empty()) << "nobody cleans while the robot is off";
    robot->SetActive(true);

    // A scene event permits more trash every few seconds for a while.
    const float until = shop.Now() + 60;
    // Permits fall 3, 6, 9 seconds and so on after this point and cease 35 seconds in, which
    // leaves the robot the last 25 for whatever still lies about.
    float nextPermit = shop.Now() + 3;
    while (shop.Now() < until) {
        shop.Step();
        if (shop.Now() >= nextPermit && shop.Now() < until - 25) {
            manager->EnableSpawn();
            nextPermit += 3;
        }
        // A cleaned piece keeps its entry in spawnedTrashPositions, so both counts can stand at 3
        // together and the wait can end early.
        if (manager->spawnedTrashPositions.size() == 3 && cleaned.size() == 3) break;
    }
    EXPECT_EQ(manager->spawnedTrashPositions.size(), 3u) << "every point got its piece";
    EXPECT_EQ(cleaned.size(), manager->spawnedTrashPositions.size()) << "every piece cleaned within the time";
    EXPECT_TRUE(shop.scene.FindGameObjectsWithTag("Trash").empty());
    EXPECT_LT(Vector3::Distance(shop.PlayerPosition(), playerAt), 0.05f) << "the player never moved";

    auto* ai = robot->GetComponent<CleanerAI>();
    // Both conditions are needed: resting elsewhere, or passing the point while still at work,
    // would end the wait too soon. After 1200 steps it gives up and leaves the checks below to
    // fail.
    for (int i = 0; i < 60 * 20 && !(ai->IsResting() && Vector3::Distance(robot->GetTransform().Position(), waitPoint->GetTransform().Position()) < 1.0f); ++i)
        shop.Step();
    EXPECT_TRUE(ai->IsResting());
    EXPECT_LT(Vector3::Distance(robot->GetTransform().Position(), waitPoint->GetTransform().Position()), 1.0f) << "back at its point";
    // The handler writes to a local vector, while TrashRemoved is reached through the class and
    // not through this shop, so it has to be taken off before the vector goes out of scope.
    TrashCleanup::TrashRemoved.Unsubscribe(id);
}

// Follows one order from click to stack. The player comes twice: the first visit ends with two
// pieces, and the third arrives after stepping out and back in. The limits on shop.Now() are
// points on one running clock, 30, 60, 90, 120 and 150 seconds, so a slow stage eats into the time
// of the next.
TEST(DeliveriesInTheShop, AnOrderOfThreeReachesThePlayersStackAfterTheTruckComes) {
    SmallShopOptions options;
    options.startMoney = 1000;
    SmallShop shop(options);
    ProductManager* pm = nullptr;
    WaypointSystem* truck = nullptr;
    GameObject* horn = nullptr;
    std::vector<engine::Button*> buttons;
    engine::Button* close = nullptr;
    const Vector3 areaAt{2.5f, 0, -4.5f};

    shop.scene.Load([&](engine::Scene& s) {
        GameObject& area = s.CreateObject("UnloadingArea");
        area.GetTransform().SetPosition(areaAt);
        auto& volume = area.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {1.6f, 1.5f, 1.6f};
        pm = &area.AddComponent<ProductManager>();
        GameObject& parent = s.CreateObject("UnloadParent");
        parent.GetTransform().SetPosition(areaAt);
        pm->spawnParent = &parent.GetTransform();
        GameObject& point = s.CreateObject("UnloadPoint");
        // Half a unit off the centre keeps the drop point inside the volume, which reaches 0.8
        // each way in x and z.
        point.GetTransform().SetPosition(areaAt + Vector3{0.5f, 0, 0.5f});
        pm->spawnPoints.emplace_back(&point.GetTransform());
        // The type is captured by copy, so the builder does not depend on a loop variable that is
        // gone later. The order of the pairs matters: button 0 orders the first product and button
        // 1 the second.
        for (auto [name, type] : {std::pair{"Mouse", ItemType::Mouse}, std::pair{"Keyboard", ItemType::Keyboard}})
            pm->productPrefabs.push_back(std::make_shared<engine::Template>(name, [type](GameObject& root) {
                root.AddComponent<Goods>().ItemType = type;
            }));
        pm->inventory = shop.player->Inventory();
        pm->moneyManager = shop.money.Get();
        GameObject& panel = s.CreateObject("OrderPanel");
        pm->Panel = &panel;
        for (int i = 0; i < 2; ++i) {
            buttons.push_back(&s.CreateObject("OrderButton", &panel.GetTransform()).AddComponent<engine::Button>());
            pm->productButtons.emplace_back(buttons.back());
        }
        close = &s.CreateObject("Close", &panel.GetTransform()).AddComponent<engine::Button>();
        pm->closeButton = close;

        // The route comes in from the road outside and ends by the back door.
        GameObject& t = s.CreateObject("Truck");
        t.GetTransform().SetPosition({30, 0, -14});
        truck = &t.AddComponent<WaypointSystem>();
        horn = &s.CreateObject("Horn", &t.GetTransform());
        truck->horn = horn;
        truck->boxes = &s.CreateObject("TruckCargo", &t.GetTransform());
        // Truck and manager refer to each other; the other half of the link, pm->truckWay, is set
        // once the route is complete.
        truck->productManager = pm;
        // The waypoints run from x 26 down to x 6 in steps of 2. Their indices are 0 to 10, so the
        // later check for at least 10 means the last leg or beyond.
        for (int i = 0; i < 11; ++i) {
            GameObject& w = s.CreateObject("TruckWaypoint" + std::to_string(i));
            w.GetTransform().SetPosition({26.0f - 2.0f * float(i), 0, -12});
            truck->waypoints.push_back({&w.GetTransform(), engine::Quaternion::Euler(0, -90, 0), 8, 5});
        }
        pm->truckWay = truck;
    });
    shop.Step();

    // Two mice and one keyboard, by the order of productPrefabs. Together they cost 150, which
    // takes the 1000 down to 850.
    for (int i : {0, 0, 1}) buttons[std::size_t(i)]->Click();
    EXPECT_EQ(shop.money->moneyAmount, 850);
    // The click acts at once: the truck is under way before another step is run.
    close->Click();
    EXPECT_TRUE(truck->isMoving);

    while (!pm->canSpawn && shop.Now() < 30) shop.Step();
    ASSERT_TRUE(pm->canSpawn) << "the truck came near";
    EXPECT_GE(truck->currentWaypointIndex, 10);
    while (!shop.SteerTo(areaAt) && shop.Now() < 60) shop.Step();
    shop.Step(60);
    EXPECT_EQ(shop.player->Inventory()->ItemsCount(), 2) << "the first run brings two of three";
    // This spot is at x 0, well clear of the volume, whose near edge is at x 1.7, so the walk back
    // is a fresh entry.
    const Vector3 aside = areaAt + Vector3{-2.5f, 0, 1.5f};
    while (!shop.SteerTo(aside) && shop.Now() < 90) shop.Step();
    while (!shop.SteerTo(areaAt) && shop.Now() < 120) shop.Step();
    shop.Step(60);

    Inventory* stack = shop.player->Inventory();
    // Stops here on a wrong count, because the lines below follow the pointers from GoodsAt for
    // places 0 to 2.
    ASSERT_EQ(stack->ItemsCount(), 3);
    EXPECT_EQ(stack->GoodsAt(0)->ItemType, ItemType::Mouse);
    EXPECT_EQ(stack->GoodsAt(1)->ItemType, ItemType::Mouse);
    EXPECT_EQ(stack->GoodsAt(2)->ItemType, ItemType::Keyboard);
    EXPECT_TRUE(pm->selectedProducts.empty());
    EXPECT_EQ(pm->productCount, 0);
    EXPECT_FALSE(pm->canSpawn);
    while (truck->isMoving && shop.Now() < 150) shop.Step();
    EXPECT_TRUE(truck->RouteFinished());
    EXPECT_TRUE(horn->ActiveSelf());
}

}  // namespace
