// The order panel and the unloading area: buying one product per tap, the stored order across
// restarts (damaged stores included), confirming, and the unloading runs into the carry stack.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DeliveriesRig.h"
#include "engine/core/Log.h"
#include "support/TempStore.h"

using namespace Game;
using namespace deliveries_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// A stored count equal to the number of names.
constexpr int kAsMany = std::numeric_limits<int>::min();

struct OrderTest : ::testing::Test {
    // Declared before the session and therefore destroyed after it, so the store is still there
    // while a session is torn down.
    testing_support::TempStore store;
    std::unique_ptr<Session> s;

    void Start(int balance, RigOptions o = {}) {
        // The balance goes in first, because the session picks it up while it is being built.
        store.Store().SetInt("Money", balance);
        s = std::make_unique<Session>(o);
    }
    void Restart(RigOptions o = {}) {
        // The old session must be gone before the new one is built. Plain assignment would build
        // first and destroy second, and the old destructor would then reset the tuning values
        // under the new session.
        s.reset();
        store.Reopen();
        s = std::make_unique<Session>(o);
    }
    // Writes an order by hand, before a session exists. The count may disagree with the number of
    // names, which is how damaged stores are made; the extreme sentinel leaves ordinary negative
    // counts such as -7 usable.
    void StoreOrder(const std::vector<std::string>& names, int productCount, int count = kAsMany) {
        store.Store().SetInt("SelectedProductCount", count == kAsMany ? int(names.size()) : count);
        for (std::size_t i = 0; i < names.size(); ++i) store.Store().SetString("SelectedProduct_" + std::to_string(i), names[i]);
        store.Store().SetInt("ProductCount", productCount);
    }
    void Order(std::initializer_list<int> indices) {
        // Calls the manager directly, past the buttons and their interactable state, and runs no
        // frame.
        for (int i : indices) s->pm->AddProductToSelection(i);
    }
};

// Ordering ---------------------------------------------------------------------------------------

TEST_F(OrderTest, ButtonsFollowTheBalanceEveryFrame) {
    Start(49);
    EXPECT_FALSE(s->orderButton->Interactable());
    for (engine::Button* b : s->productButtons) EXPECT_FALSE(b->Interactable());
    // One product costs 50, so 49 and 50 are the two sides of the limit. The buttons are checked
    // after a frame because that is when they are refreshed.
    s->money->moneyAmount = 50;
    s->scene.Step(kDt);
    EXPECT_TRUE(s->orderButton->Interactable());
    for (engine::Button* b : s->productButtons) EXPECT_TRUE(b->Interactable());
    s->pm->AddProductToSelection(0);
    s->scene.Step(kDt);
    EXPECT_FALSE(s->orderButton->Interactable()) << "0 left";
}

// For a refused purchase, pending is empty and balanceAfter equals balance.
struct AddCase {
    const char* name;
    int balance;
    int index;
    std::vector<std::string> pending;
    int balanceAfter;
};

struct AddTest : OrderTest, ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, OneProductForFiftyStoredAtOnce) {
    const AddCase& c = GetParam();
    Start(c.balance);
    s->pm->AddProductToSelection(c.index);
    EXPECT_EQ(s->Pending(), c.pending);
    EXPECT_EQ(s->pm->productCount, int(c.pending.size()));
    EXPECT_EQ(s->money->moneyAmount, c.balanceAfter);
    // No frame runs between the purchase and these checks, so the purchase itself has to store the
    // balance and update the text.
    EXPECT_EQ(store.Store().GetInt("Money", -1), c.balanceAfter);
    EXPECT_EQ(s->money->moneyText->GetText(), MoneyManager::FormatMoney(c.balanceAfter));
    // The default of -1 stands for a key that was never written: a refused purchase must not store
    // a count, not even 0.
    EXPECT_EQ(store.Store().GetInt("SelectedProductCount", -1), c.pending.empty() ? -1 : 1);
    if (!c.pending.empty()) {
        EXPECT_EQ(store.Store().GetString("SelectedProduct_0"), c.pending[0]);
        EXPECT_EQ(store.Store().GetInt("ProductCount", -1), 1);
    }
}

// Indices 0 and 2 are the ends of the product list, -1 and 3 the first values outside it. The
// balances 50 and 49 test the price: 50 buys and leaves 0, 49 stays 49.
INSTANTIATE_TEST_SUITE_P(Taps, AddTest,
                         ::testing::Values(AddCase{"First", 1000, 0, {"Mouse"}, 950}, AddCase{"Last", 50, 2, {"Phone"}, 0},
                                           AddCase{"BelowZero", 1000, -1, {}, 1000}, AddCase{"PastTheEnd", 1000, 3, {}, 1000},
                                           AddCase{"NotEnoughMoney", 49, 0, {}, 49}),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(OrderTest, TapsReachThePanelButtonsThroughTheUiInput) {
    Start(1000);
    // The tap points lie inside the rectangles laid out by the session: (150, 120) falls in the
    // first button, x 100 to 250 and y 100 to 180. Three purchases bring 1000 down to 850.
    s->Tap({150, 120});  // the mouse
    s->Tap({550, 120});  // the phone
    s->Tap({150, 120});
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Mouse", "Phone", "Mouse"}));
    EXPECT_EQ(s->money->moneyAmount, 850);
    s->Tap({350, 320});  // clear
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Phone", "Mouse"}));
    s->Tap({550, 320});  // close: confirms a pending order
    EXPECT_FALSE(s->panel->ActiveSelf());
    EXPECT_TRUE(s->truck->isMoving);
}

TEST_F(OrderTest, TwoTapsInOneFrameNeverBuyOnCredit) {
    Start(99);
    auto& input = s->scene.Service<engine::UiInput>();
    // Both taps are queued before the frame, while the button is still enabled for a balance of
    // 99. The first purchase leaves 49, so the second has to be stopped by a fresh look at the
    // balance and not by the button's state.
    for (int i = 0; i < 2; ++i) {
        input.PointerDown(0, {150, 120});
        input.PointerUp(0, {150, 120});
    }
    s->scene.Step(kDt);
    EXPECT_EQ(s->Pending().size(), 1u);
    EXPECT_EQ(s->money->moneyAmount, 49);
}

TEST_F(OrderTest, ClearTakesTheFirstWithoutRefundAndARestartKeepsItCleared) {
    Start(1000);
    Order({0, 1, 2});
    s->pm->ClearProducts();
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Keyboard", "Phone"}));
    EXPECT_EQ(s->money->moneyAmount, 850);
    EXPECT_EQ(s->pm->productCount, 2);
    Restart();
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Keyboard", "Phone"}));
    EXPECT_EQ(s->pm->productCount, 2);
    // Two products are left for three calls: the last one meets an empty order and must not push
    // productCount below 0.
    s->pm->ClearProducts();
    s->pm->ClearProducts();
    s->pm->ClearProducts();
    EXPECT_TRUE(s->Pending().empty());
    EXPECT_EQ(s->pm->productCount, 0);
}

TEST_F(OrderTest, ConfirmLogsAndSendsTheTruckFromWaypointZero) {
    Start(1000);
    Order({0});
    // A leftover index makes the reset visible; with the index already at 0 the check below would
    // prove nothing.
    s->truck->currentWaypointIndex = 5;
    engine::LogCapture log;
    s->confirm->Click();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "true"));
    EXPECT_TRUE(s->truck->isMoving);
    EXPECT_EQ(s->truck->currentWaypointIndex, 0);
    EXPECT_TRUE(s->panel->ActiveSelf()) << "confirm alone leaves the panel open";
}

TEST_F(OrderTest, ClosingAnEmptyOrderOnlyHidesThePanel) {
    Start(1000);
    engine::LogCapture log;
    // Closing confirms only when something is pending. Here the truck must stay put and the "true"
    // line that confirming logs must be absent.
    s->close->Click();
    EXPECT_FALSE(s->panel->ActiveSelf());
    EXPECT_FALSE(s->truck->isMoving);
    EXPECT_FALSE(log.Contains("true"));
}

// Stored order -----------------------------------------------------------------------------------

TEST_F(OrderTest, ARestartKeepsTheOrderAndMakesItCollectableAtOnce) {
    Start(1000);
    Order({0, 2, 0});
    // Before the restart the order still waits for the truck; afterwards the reloaded order can be
    // fetched without one. The balance of 850 shows that loading does not charge a second time.
    EXPECT_FALSE(s->pm->canSpawn);
    Restart();
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Mouse", "Phone", "Mouse"}));
    EXPECT_EQ(s->pm->productCount, 3);
    EXPECT_TRUE(s->pm->canSpawn);
    EXPECT_TRUE(s->pm->isSpawning);
    EXPECT_EQ(s->money->moneyAmount, 850);
}

TEST_F(OrderTest, StaleEntriesPastTheCountAreIgnored) {
    Start(1000);
    Order({0, 1, 2});
    // Two clears leave one product out of three. The longer order had used higher indices in the
    // store, so loading has to stop at the stored count.
    s->pm->ClearProducts();
    s->pm->ClearProducts();
    Restart();
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Phone"}));
}

// One stored order and what must come of it. The stored productCount is separate from the list of
// names, so the two may differ after loading: four names with two unknown give two products, yet
// the count stays 4.
struct LoadCase {
    const char* name;
    std::vector<std::string> stored;
    int count;  // kAsMany: the number of names
    int productCount;
    std::vector<std::string> loaded;
    int productCountAfter;
    std::vector<std::string> logged;  // fragments of the one warning; empty: no warning
};

struct LoadTest : OrderTest, ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, BadEntriesAreDroppedWithOneLine) {
    const LoadCase& c = GetParam();
    StoreOrder(c.stored, c.productCount, c.count);
    store.Store().SetInt("Money", 1000);
    // Loading happens while the session is being built, so the capture has to be in place before
    // that.
    engine::LogCapture log;
    s = std::make_unique<Session>();
    EXPECT_EQ(s->Pending(), c.loaded);
    EXPECT_EQ(s->pm->productCount, c.productCountAfter);
    // Being collectable depends on the names that survived and not on productCount: a stored -4
    // becomes 0, while the mouse can still be fetched.
    EXPECT_EQ(s->pm->canSpawn, !c.loaded.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.logged.empty() ? 0u : 1u);
    for (const std::string& fragment : c.logged) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, fragment)) << fragment;
    // The panel still works after any of them.
    s->pm->AddProductToSelection(1);
    EXPECT_EQ(s->Pending().back(), "Keyboard");
}

// An unknown name costs only itself, but a negative or huge count discards the whole order and
// brings productCount to 0 as well. Two bad entries in one store still share a single warning.
INSTANTIATE_TEST_SUITE_P(
    Stores, LoadTest,
    ::testing::Values(
        LoadCase{"AllKnown", {"Phone", "Mouse"}, kAsMany, 2, {"Phone", "Mouse"}, 2, {}},
        LoadCase{"UnknownNamesDroppedCountKept", {"Mouse", "Toaster", "Phone", "Fridge"}, kAsMany, 4, {"Mouse", "Phone"}, 4,
                 {"SelectedProduct_1=\"Toaster\"", "SelectedProduct_3=\"Fridge\""}},
        LoadCase{"CountPastTheEntries", {"Mouse"}, 3, 3, {"Mouse"}, 3, {"SelectedProduct_1=\"\"", "SelectedProduct_2=\"\""}},
        LoadCase{"NegativeCount", {"Mouse"}, -7, 1, {}, 0, {"\"SelectedProductCount\" = -7"}},
        LoadCase{"HugeCount", {"Mouse"}, std::numeric_limits<int>::max(), 1, {}, 0, {"\"SelectedProductCount\" = 2147483647"}},
        LoadCase{"NegativeProductCount", {"Mouse"}, kAsMany, -4, {"Mouse"}, 0, {"\"ProductCount\" = -4"}},
        LoadCase{"NothingStored", {}, kAsMany, 0, {}, 0, {}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(OrderTest, ADamagedCountIsRewrittenSoTheNextStartIsQuiet) {
    StoreOrder({"Mouse"}, 1, -3);
    s = std::make_unique<Session>();
    // The first start repairs the store by writing 0 over -3. The capture below begins after that
    // start, so only warnings from the second one are counted.
    EXPECT_EQ(store.Store().GetInt("SelectedProductCount", -1), 0);
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(s->Pending().empty());
}

// Unloading --------------------------------------------------------------------------------------

TEST_F(OrderTest, EnteringLogsAndUnloadsOnlyOnceAllowed) {
    Start(1000);
    Order({0});
    engine::LogCapture log;
    s->Enter();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SapwnLoopÇalıştı"));
    s->Run(1);
    EXPECT_TRUE(s->unloaded.empty()) << "the truck has not come";
    // The permission is set by hand, with no truck driving, while the player is outside; the new
    // entry then starts the unloading.
    s->Leave();
    s->pm->canSpawn = true;
    s->Enter();
    s->Run(0.5f);
    EXPECT_EQ(s->unloaded.size(), 1u);
}

struct RunCase {
    const char* name;
    int ordered;
    std::vector<int> perRun;  // products unloaded by each entry
};

struct RunTest : OrderTest, ::testing::WithParamInterface<RunCase> {};

// A run stops once it has unloaded as many as are still pending: about half of a long order.
TEST_P(RunTest, EachEntryUnloadsUpToWhatIsStillPending) {
    const RunCase& c = GetParam();
    Start(100000);
    for (int i = 0; i < c.ordered; ++i) s->pm->AddProductToSelection(i % 3);
    Restart();  // collectable at once
    std::vector<int> perRun;
    // One entry more than expected is allowed, so a surplus run shows up in perRun, yet the loop
    // still ends if nothing gets unloaded.
    for (std::size_t run = 0; run < c.perRun.size() + 1 && !s->Pending().empty(); ++run) {
        // Emptying the stack keeps products carried from earlier runs out of the result.
        s->stack->ResetInventory();
        const std::size_t before = s->unloaded.size();
        s->Enter();
        // Two seconds leave time for about ten products at one every 0.2 s, so a run ends by its
        // own rule and not by the clock.
        s->Run(2);
        s->Leave();
        perRun.push_back(int(s->unloaded.size() - before));
    }
    EXPECT_EQ(perRun, c.perRun);
    EXPECT_TRUE(s->Pending().empty());
    EXPECT_FALSE(s->pm->canSpawn);
    EXPECT_FALSE(s->pm->isSpawning);
    EXPECT_EQ(s->pm->productCount, 0);
    EXPECT_EQ(store.Store().GetInt("SelectedProductCount", -1), 0);
    EXPECT_EQ(store.Store().GetInt("ProductCount", -1), 0) << "stored after the count went down";
}

// Traced for four: after one product 3 are pending, after two 2 are, and 2 unloaded against 2
// pending ends the run. The next entry stops at 1 against 1 and the last takes the remaining
// product, giving 2, 1, 1. Six stops at 3 against 3, then continues like an order of three with 2
// and 1.
INSTANTIATE_TEST_SUITE_P(Orders, RunTest,
                         ::testing::Values(RunCase{"One", 1, {1}}, RunCase{"Two", 2, {1, 1}}, RunCase{"Three", 3, {2, 1}},
                                           RunCase{"Four", 4, {2, 1, 1}}, RunCase{"SixBoundByCapacity", 6, {3, 2, 1}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(OrderTest, ThreeOrderedWithCapacityThreeComeTwoThenOneInOrder) {
    Start(1000);
    Order({2, 0, 1});
    Restart();
    s->Enter();
    s->Run(0.1f);
    EXPECT_EQ(s->unloaded.size(), 1u) << "one every 0.2 s";
    s->Run(1);
    // Two unloaded against one pending ends the first run, although the stack still has room for a
    // third.
    EXPECT_EQ(s->Stacked(), (std::vector<ItemType>{ItemType::Phone, ItemType::Mouse}));
    EXPECT_EQ(s->Pending(), (std::vector<std::string>{"Keyboard"}));
    EXPECT_TRUE(s->pm->canSpawn) << "the rest waits for the next entry";
    s->Leave();
    s->Enter();
    s->Run(0.5f);
    // The stack is not emptied between the entries, so the keyboard joins the two products already
    // carried.
    EXPECT_EQ(s->Stacked(), (std::vector<ItemType>{ItemType::Phone, ItemType::Mouse, ItemType::Keyboard}));
    EXPECT_TRUE(s->Pending().empty());
}

TEST_F(OrderTest, ProductsAppearAtTheUnloadingPointsStackedUpUnderTheParent) {
    Start(100000);
    for (int i = 0; i < 6; ++i) s->pm->AddProductToSelection(0);
    Restart();
    // Fill the stack so every unloaded product is refused and stays where it appeared.
    for (int i = 0; i < 3; ++i) s->stack->TryAddGoods(&s->scene.CreateObject("Held").AddComponent<Goods>());
    s->Enter();
    s->Run(1);
    ASSERT_EQ(s->unloaded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& g = *s->unloaded[i].first;
        EXPECT_FALSE(s->unloaded[i].second) << "refused";
        const Vector3 point = s->points[i % 2]->GetTransform().Position();
        // The points take turns while the height grows by 1 with each product: the third, i = 2,
        // is back at the first point, x = -1, at y = 2.5. The base of 0.5 matches the height of
        // the spawn parent.
        EXPECT_EQ(g.GetTransform().Position(), (Vector3{point.x, 0.5f + 1.0f * float(i), point.z}));
        EXPECT_EQ(g.GetTransform().Parent(), &s->parent->GetTransform());
        EXPECT_EQ(g.GetTransform().Rotation(), engine::Quaternion::Identity);
    }
    EXPECT_EQ(s->Pending().size(), 3u) << "refused products still leave the order";
    EXPECT_EQ(s->stack->ItemsCount(), 3);
}

TEST_F(OrderTest, LeavingEndsTheRunAfterTheCurrentProductAndComingBackDoesNotStartASecond) {
    Start(100000);
    for (int i = 0; i < 8; ++i) s->pm->AddProductToSelection(0);
    Restart();
    // Set after Restart, because building a session resets the tuning values.
    VariableClass::capacity = 8;
    s->Enter();
    s->Run(0.1f);
    ASSERT_EQ(s->unloaded.size(), 1u);
    s->Leave();
    s->Enter();  // within the pause of the same run
    EXPECT_TRUE(s->pm->IsUnloading());
    // At the check below, 23 frames or 0.46 s have passed since the first entry, enough for
    // products at about 0, 0.2 and 0.4 s. A second run would add more. Eight were ordered so that
    // the pending rule, which would stop at 4, does not interfere.
    s->Run(0.3f);
    EXPECT_EQ(s->unloaded.size(), 3u) << "one product every 0.2 s, not two runs side by side";
}

TEST_F(OrderTest, AfterAnEmptyFinishedRouteConfirmingUnloadsAtOnceEvenFromAfar) {
    Start(1000);
    // With nothing ordered, the finished route leaves canSpawn set and isSpawning clear. That open
    // permission is what lets the later click start unloading.
    s->truck->StartTruckMovement();
    s->DriveToTheEnd();
    ASSERT_TRUE(s->pm->canSpawn);
    ASSERT_FALSE(s->pm->isSpawning);
    Order({1, 1});
    s->confirm->Click();
    // No frame runs after the click, so the first product has to come out during the click itself.
    EXPECT_EQ(s->unloaded.size(), 1u) << "the player is not even in the area";
    EXPECT_EQ(s->truck->currentWaypointIndex, 0);
    EXPECT_TRUE(s->truck->isMoving);
}

// The truck's progress ---------------------------------------------------------------------------

struct IndexCase {
    const char* name;
    int index;
    bool pending;
    bool arrows, collectable;
};

struct IndexTest : OrderTest, ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexTest, GuidesAndUnloadingFollowTheTrucksWaypoint) {
    const IndexCase& c = GetParam();
    Start(1000);
    // Both arrows are switched off by hand, so one that is active afterwards was turned on during
    // the two frames.
    s->arrow->SetActive(false);
    s->arrowPlayer->SetActive(false);
    if (c.pending) s->pm->AddProductToSelection(0);
    // Nothing has been confirmed and the truck stands still, so the index set here is not moved on
    // by driving.
    s->truck->currentWaypointIndex = c.index;
    s->scene.Step(kDt);
    s->scene.Step(kDt);
    EXPECT_EQ(s->arrow->ActiveSelf(), c.arrows);
    EXPECT_EQ(s->arrowPlayer->ActiveSelf(), c.arrows);
    EXPECT_EQ(s->pm->canSpawn, c.collectable);
    EXPECT_EQ(s->pm->isSpawning, c.collectable);
    EXPECT_EQ(s->boxes->ActiveSelf(), c.collectable) << "the pile waits while the order can be collected";
}

// The arrows change between index 7 and 8, and the order becomes collectable at 10, the last index
// of the default route. Without an order, reaching 10 switches nothing on.
INSTANTIATE_TEST_SUITE_P(Route, IndexTest,
                         ::testing::Values(IndexCase{"Leaving", 3, true, false, false}, IndexCase{"Seven", 7, true, false, false},
                                           IndexCase{"NearTheStore", 8, true, true, false}, IndexCase{"LastLeg", 10, true, true, true},
                                           IndexCase{"LastLegNothingOrdered", 10, false, false, false}),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST_F(OrderTest, TheTruckArrivingLetsThePlayerCollect) {
    Start(1000);
    Order({0, 1, 2});
    s->close->Click();
    s->Enter();
    s->Run(0.2f);
    EXPECT_TRUE(s->unloaded.empty()) << "entered before the truck came";
    s->Leave();
    s->DriveToTheEnd();
    EXPECT_TRUE(s->pm->canSpawn);
    s->Enter();
    s->Run(1);
    // Three were pending, so this run stops at two and leaves one product for another entry.
    EXPECT_EQ(s->unloaded.size(), 2u);
}

TEST_F(OrderTest, AStopWhileTheTruckDrivesComesBackCollectable) {
    Start(1000);
    Order({0, 1, 2});
    s->confirm->Click();
    // Ten frames at two units each make 20 units, twice the distance from the start to the first
    // waypoint, so the index has moved on by the time of the checks.
    s->Run(0.2f);
    ASSERT_TRUE(s->truck->isMoving);
    ASSERT_GT(s->truck->currentWaypointIndex, 0);
    Restart();
    // The truck's progress does not survive the restart, so the order must be collectable without
    // it. The two entries below bring two products and then one, which together just fill a stack
    // of three.
    EXPECT_EQ(s->truck->currentWaypointIndex, 0);
    EXPECT_EQ(s->truck->GetTransform().Position(), kTruckStart) << "where the scene places it";
    EXPECT_TRUE(s->pm->canSpawn);
    s->Enter();
    s->Run(1);
    s->Leave();
    s->Enter();
    s->Run(1);
    EXPECT_EQ(s->Stacked(), (std::vector<ItemType>{ItemType::Mouse, ItemType::Keyboard, ItemType::Phone}));
}

}  // namespace
