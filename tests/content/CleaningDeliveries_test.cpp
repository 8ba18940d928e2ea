// Cleaning and deliveries as the first store builds them: the order panel opens at its stand,
// counts as an open panel and takes taps at its buttons' places on the screen; a restart on the
// same save keeps the cleaner robot bought and a paid order collectable.
#include <gtest/gtest.h>

#include <vector>

#include "support/TwoLineStore.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/carriers/Player.h"
#include "game/cleaning/CleanerAI.h"
#include "game/deliveries/OrderListView.h"
#include "game/deliveries/ProductManager.h"
#include "game/deliveries/WaypointSystem.h"
#include "game/expansion/CleanerActivation.h"
#include "game/goods/Inventory.h"
#include "game/money/MoneyManager.h"
#include "game/shell/UIManager.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

namespace {

// One frame at 60 Hz, the step used for all simulated time here, so results don't depend on how
// fast the machine runs.
constexpr float kDt = 1.0f / 60.0f;

// One run of the game on the current save. Anything the store should start with, such as the
// balance, has to be saved before this is constructed, since the constructor builds the store and
// steps it once.
struct Session {
    engine::Scene scene;
    content::StoreScene store;

    explicit Session(const content::StoreData& data) {
        // These values are static and outlive a Session. Without the reset a second Session would
        // inherit them from the first, and a restart test could pass without the save being read.
        Game::VariableClass::ResetToInitialValues();
        engine::DefaultRandom().Seed(3);
        content::BuildStore(scene, data, store);
        scene.Step(kDt);
    }
    void Run(float seconds) {
        // The count is rounded down to whole frames, so a time shorter than one frame steps
        // nothing.
        for (int i = 0, n = int(seconds / kDt); i < n; ++i) scene.Step(kDt);
    }
    // Puts the player down on `place`; the trigger volumes see it walk in.
    void PlayerTo(const engine::GameObject& place) {
        const engine::Vector3 p = place.GetTransform().Position();
        // The player jumps there without crossing the floor between, and the volumes notice only
        // in the frames that follow, hence the run of about six.
        store.player->GetTransform().SetPosition({p.x, 0, p.z});
        Run(0.1f);
    }
    void PlayerAway() {
        // Between two visits to the same place this makes the second PlayerTo a new entry instead
        // of a player already standing inside.
        store.player->GetTransform().SetPosition({0, 0, -3});
        Run(0.1f);
    }
    // A finger down and up in the middle of the button, as the window sends it.
    void Tap(const engine::Button& button) {
        const engine::Rect r = button.GetGameObject().GetComponent<engine::UiRect>()->ScreenRect();
        auto& input = scene.Service<engine::UiInput>();
        // Press and release share one pointer id and one point and fall in the same frame. A rect
        // at x 100 with width 80 is tapped at x 140.
        input.PointerDown(1, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        input.PointerUp(1, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        scene.Step(kDt);
    }
};

struct CleaningDeliveries : ::testing::Test {
    engine::LogCapture quiet;
    // The save belongs to the fixture, not to a Session, so it outlasts the Session that wrote it.
    testing_support::TempStore temp;
    content::StoreData data = content::LoadStoreData(storefloor_test::TwoLineStorePath());
    void TearDown() override { Game::VariableClass::ResetToInitialValues(); }
};

TEST_F(CleaningDeliveries, TheStandOpensThePanelWhichTakesTapsAndCountsAsOpen) {
    temp.Store().SetInt("Money", 500);
    Session s(data);
    ASSERT_TRUE(s.store.orders && s.store.orderPanel && s.store.orderStand);
    EXPECT_EQ(s.store.orderStand->Tag(), "Order");
    EXPECT_FALSE(s.store.orderPanel->ActiveSelf());
    ASSERT_TRUE(s.store.ui);
    EXPECT_FALSE(s.store.ui->AnyPanelOpen());

    s.PlayerTo(*s.store.orderStand);
    ASSERT_TRUE(s.store.orderPanel->ActiveSelf()) << "walking in opens it";
    EXPECT_TRUE(s.store.ui->AnyPanelOpen());
    Game::ProductManager& orders = *s.store.orders;
    std::vector<Game::OrderListView*> lists;
    s.scene.FindObjectsOfType(lists);
    ASSERT_EQ(lists.size(), 1u);
    const engine::Text& pending = *lists[0]->list;
    EXPECT_EQ(pending.GetText(), "Nothing ordered yet");
    ASSERT_EQ(orders.productButtons.size(), data.deliveries.products.size());
    // Each tap orders one piece and charges 50 at once: Keyboard, Keyboard, Mouse in that order,
    // taking the balance from 500 to 350.
    s.Tap(*orders.productButtons[1].Get());
    s.Tap(*orders.productButtons[1].Get());
    s.Tap(*orders.productButtons[0].Get());
    ASSERT_EQ(orders.selectedProducts.size(), 3u);
    EXPECT_EQ(orders.selectedProducts[0]->Name(), "Keyboard");
    EXPECT_EQ(orders.selectedProducts[2]->Name(), "Mouse");
    EXPECT_EQ(s.store.money->moneyAmount, 500 - 3 * 50);
    // A further frame lets the list view catch up, whichever of view and tap was handled first in
    // the last one.
    s.scene.Step(kDt);
    EXPECT_EQ(pending.GetText(), "2 Keyboard, 1 Mouse");
    // Two keyboards and a mouse lose the front keyboard; removal from the back would leave "2
    // Keyboard" instead.
    s.Tap(*orders.clearButton.Get());
    s.scene.Step(kDt);
    EXPECT_EQ(pending.GetText(), "1 Keyboard, 1 Mouse");
    EXPECT_EQ(orders.selectedProducts.size(), 2u) << "clear takes the first one back, without a refund";
    EXPECT_EQ(s.store.money->moneyAmount, 350);
    s.Tap(*orders.closeButton.Get());
    EXPECT_FALSE(s.store.orderPanel->ActiveSelf());
    EXPECT_FALSE(s.store.ui->AnyPanelOpen());
    EXPECT_TRUE(s.store.truck->isMoving) << "closing with an order sends the truck";
}

TEST_F(CleaningDeliveries, ARestartKeepsTheRobotOnAndAPaidOrderCollectable) {
    temp.Store().SetInt("Money", 500);
    {
        // The block destroys this Session before the save is reopened. The 500 must cover the
        // spot's price and two products at 50.
        Session s(data);
        ASSERT_TRUE(s.store.cleanerSpot && s.store.robot);
        EXPECT_FALSE(s.store.robot->GetGameObject().ActiveSelf()) << "off until bought";
        s.PlayerTo(s.store.cleanerSpot->GetGameObject());
        s.Run(0.5f);
        ASSERT_TRUE(s.store.cleanerSpot->isOpen);
        EXPECT_TRUE(s.store.robot->GetGameObject().ActiveSelf());
        EXPECT_EQ(s.store.money->moneyAmount, 500 - data.cleaning.spot.price);
        s.PlayerAway();

        s.PlayerTo(*s.store.orderStand);
        s.Tap(*s.store.orders->productButtons[0].Get());
        s.Tap(*s.store.orders->productButtons[0].Get());
        s.Tap(*s.store.orders->confirmButton.Get());
        ASSERT_TRUE(s.store.truck->isMoving);
        s.Run(1);  // stopped while the truck drives
    }
    temp.Reopen();
    Session s(data);
    EXPECT_TRUE(s.store.cleanerSpot->isOpen);
    EXPECT_TRUE(s.store.robot->GetGameObject().ActiveSelf()) << "the robot is on again";
    EXPECT_FALSE(s.store.cleanerSpot->GetGameObject().ActiveSelf()) << "the spot stays gone";
    EXPECT_EQ(s.store.money->moneyAmount, 500 - data.cleaning.spot.price - 2 * 50) << "nothing charged twice";
    Game::ProductManager& orders = *s.store.orders;
    ASSERT_EQ(orders.selectedProducts.size(), 2u);
    // The truck does not resume its drive: it is back at its first waypoint with the goods ready.
    EXPECT_EQ(s.store.truck->currentWaypointIndex, 0);
    EXPECT_TRUE(orders.canSpawn) << "collectable at once";

    s.PlayerTo(orders.GetGameObject());
    // Two pieces are waiting, so the first visit hands over one and the second visit the other,
    // which empties the order.
    s.Run(1);
    EXPECT_EQ(s.store.player->Inventory()->ItemsCount(), 1) << "one run brings about half";
    s.PlayerAway();
    s.PlayerTo(orders.GetGameObject());
    s.Run(1);
    EXPECT_EQ(s.store.player->Inventory()->ItemsCount(), 2);
    EXPECT_TRUE(orders.selectedProducts.empty());
}

}  // namespace
