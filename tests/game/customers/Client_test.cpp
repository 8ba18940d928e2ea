// One client on its own: the shopping list, the target queue and its notifications, arrival at
// the exit, the register's queue updates, payment items, and the need bubble.
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "CustomersRig.h"
#include "engine/core/Errors.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/customers/ClientView.h"
#include "game/goods/Box.h"

using namespace Game;
using namespace customers_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// A client with every notification written to one log in the order raised, so a test can compare
// whole sequences. The handlers capture `this`, so the rig must stay where it was built.
struct ClientRig : Rig {
    Client* client = nullptr;
    Cashier* cashier = nullptr;
    ClientSpawner* exit = nullptr;
    std::vector<std::string> log;

    ClientRig(int maxGoods = 1) {
        GameObject& o = scene.CreateObject("Client");
        ClientRecipe(o, maxGoods);
        client = o.GetComponent<Client>();
        cashier = &MakeCashier();
        exit = &scene.CreateObject("Exit").AddComponent<ClientSpawner>();
        exit->_icon = "exit";
        client->TargetInited.Subscribe([this](ITarget* t) { log.push_back("TargetInited " + t->Icon()); });
        // The event passes the wanted number before the counter, while the log writes them the
        // other way round: wanted 1 and counter 0 become "0/1".
        client->NeededGoodsChanged.Subscribe([this](const std::string& icon, int wanted, int counter) {
            log.push_back("Needed " + icon + " " + std::to_string(counter) + "/" + std::to_string(wanted));
        });
        client->GoodsTaken.Subscribe([this](ITarget* t) { log.push_back("GoodsTaken " + t->Icon()); });
        client->ClientLeft.Subscribe([this](Client*) { log.push_back("ClientLeft"); });
    }

    // The usual three stops: shelf, register, exit. Init takes a pointer to the queue, so tests
    // keep the result in a named variable.
    Client::TargetQueue Route(Shelf& shelf) {
        return {engine::Ref<ITarget>(&shelf), engine::Ref<ITarget>(cashier), engine::Ref<ITarget>(exit)};
    }
};

}  // namespace

// Init announces the shelf and then the need, 0/1. Taking one item gives 1/1. Each SetNextTarget
// then announces the target first and GoodsTaken second, at the register and again at the exit.
TEST(Client, WalksItsQueueWithTheNotificationsInOrder) {
    ClientRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    const auto route = rig.Route(shelf);
    rig.client->Init(&route);
    rig.client->UpdateGoodsList(1);
    rig.client->SetNextTarget();
    rig.client->SetNextTarget();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"TargetInited mouse", "Needed mouse 0/1", "Needed mouse 1/1", "TargetInited register",
                                                 "GoodsTaken register", "TargetInited exit", "GoodsTaken exit"}));
    EXPECT_FALSE(rig.client->IsReachedTarget);  // SetNextTarget leaves it alone
}

TEST(Client, InitErrors) {
    ClientRig rig;
    try {
        rig.client->Init(nullptr);
        ADD_FAILURE() << "no error for a missing queue";
    } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "targets");
    }
    // A queue that exists but names no shelf gives a different error type from a missing one,
    // because there is nothing to build the shopping list from.
    const Client::TargetQueue noShelf{engine::Ref<ITarget>(rig.cashier), engine::Ref<ITarget>(rig.exit)};
    try {
        rig.client->Init(&noShelf);
        ADD_FAILURE() << "no error for a queue without a shelf";
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "shelves");
    }
    // Both failures come before any event, so subscribers never hear of a target from a rejected
    // queue.
    EXPECT_TRUE(rig.log.empty());
    // Called directly, the list generator refuses an empty set of shelves too.
    EXPECT_THROW(rig.client->GenerateGoodsList({}), engine::ArgumentError);
}

struct WantedCase {
    const char* name;
    int maxNumberOfOneGoods;
    std::set<int> expectSeen;
};
void PrintTo(const WantedCase& c, std::ostream* os) { *os << c.name; }


class ClientWanted : public ::testing::TestWithParam<WantedCase> {};

// If the counts one to three are equally likely, the chance that 300 draws miss one of them is
// below 1e-52, so comparing the full set does not make the test flaky. Each call also has to start
// a fresh list, or the second would meet the first one's key.
TEST_P(ClientWanted, WantedCountIsUniformFromOneToTheMaximum) {
    const WantedCase& c = GetParam();
    ClientRig rig(c.maxNumberOfOneGoods);
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        rig.client->GenerateGoodsList({&shelf});
        // Starts at a value outside the expected range, so a number that was never written would
        // show up in the set.
        int wanted = -1;
        ASSERT_TRUE(rig.client->CheckGoodsInList(shelf.Prefab(), wanted));
        seen.insert(wanted);
    }
    EXPECT_EQ(seen, c.expectSeen);
}

// Maximums below one are raised to one, so a client always wants at least one item: 0 and -4 both
// yield just {1}.
INSTANTIATE_TEST_SUITE_P(Maximum, ClientWanted,
                         ::testing::Values(WantedCase{"One", 1, {1}}, WantedCase{"ZeroRaisedToOne", 0, {1}},
                                           WantedCase{"NegativeRaisedToOne", -4, {1}}, WantedCase{"Three", 3, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Client, ShoppingListHasOneEntryPerShelfOfTheQueue) {
    ClientRig rig;
    Shelf& mice = rig.MakeShelf("mouse", ItemType::Mouse);
    Shelf& phones = rig.MakeShelf("phone", ItemType::Phone);
    Shelf& tvs = rig.MakeShelf("tv", ItemType::Tv);
    const Client::TargetQueue route{engine::Ref<ITarget>(&mice), engine::Ref<ITarget>(&phones), engine::Ref<ITarget>(rig.cashier)};
    // The register is left out and the shelves keep the order they have in the queue.
    EXPECT_EQ(Client::GetShelves(route), (std::vector<ITarget*>{&mice, &phones}));
    rig.client->Init(&route);
    int wanted = 42;
    EXPECT_TRUE(rig.client->CheckGoodsInList(mice.Prefab(), wanted));
    EXPECT_TRUE(rig.client->CheckGoodsInList(phones.Prefab(), wanted));
    // Not on the list: false, and the out-value is untouched.
    wanted = 42;
    EXPECT_FALSE(rig.client->CheckGoodsInList(tvs.Prefab(), wanted));
    EXPECT_EQ(wanted, 42);

    // The same goods template twice is a duplicate key.
    Shelf& moreMice = rig.MakeShelf("mouse2", ItemType::Mouse);
    // Two different shelves now share one goods template. The list is keyed by the template, not
    // by the shelf, so the second entry collides with the first.
    moreMice._prefab = mice._prefab;
    EXPECT_THROW(rig.client->GenerateGoodsList({&mice, &moreMice}), engine::ArgumentError);
}

TEST(Client, UpdateGoodsListAtAShelfWithoutSubscribersRaisesNothing) {
    // The plain Rig is used because ClientRig subscribes to every notification, and here the need
    // event must have no listener.
    Rig rig;
    GameObject& o = rig.scene.CreateObject("Client");
    Rig::ClientRecipe(o, 2);
    Client& client = *o.GetComponent<Client>();
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    Cashier& cashier = rig.MakeCashier();
    const Client::TargetQueue route{engine::Ref<ITarget>(&shelf), engine::Ref<ITarget>(&cashier)};
    client.Init(&route);
    int goodsTaken = 0;
    client.GoodsTaken.Subscribe([&](ITarget*) { ++goodsTaken; });
    // The client is still at its shelf, where an update concerns the need alone; GoodsTaken
    // belongs to the later stops.
    client.UpdateGoodsList(1);
    EXPECT_EQ(goodsTaken, 0);
}

TEST(Client, ArrivalEmptiesTheStackAndLeavesOnlyAtTheExit) {
    ClientRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    const auto route = rig.Route(shelf);
    rig.client->Init(&route);
    rig.log.clear();
    rig.client->ReachedTarget();
    EXPECT_TRUE(rig.client->IsReachedTarget);
    rig.client->SetNextTarget();
    rig.client->ReachedTarget();
    rig.client->SetNextTarget();
    // Cleared once more so that the log holds nothing but the arrival at the exit.
    rig.log.clear();

    // A packed box on the client's hands.
    GameObject& boxObject = rig.scene.CreateObject("Box");
    Box& box = boxObject.AddComponent<Box>();
    rig.client->Inventory()->SetBox(&box);
    ASSERT_FALSE(rig.client->IsEmptyHand());
    // Taken before the arrival, so the box can still be asked about after it has been destroyed.
    engine::Ref<GameObject> boxRef(&boxObject);

    rig.client->ReachedTarget();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"ClientLeft"}));
    EXPECT_TRUE(rig.client->IsEmptyHand());
    // The hand is empty at once, but the check on the box object waits for a frame, which gives a
    // deferred destruction time to finish.
    rig.scene.Step(kFrame);
    EXPECT_FALSE(boxRef);
}

// The register's queue calls this on its clients when places move up. It acts only while the
// register is the current target, and then clears the arrival flag so that the client has to
// arrive again at its new place.
TEST(Client, RegisterQueueMoveReannouncesOnlyTheRegister) {
    ClientRig rig;
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    const auto route = rig.Route(shelf);
    rig.client->Init(&route);
    // Set by hand to stand for a client that has arrived, without the other effects of
    // ReachedTarget.
    rig.client->IsReachedTarget = true;
    rig.log.clear();
    rig.client->UpdateCashierTargetPoint();  // at the shelf: nothing
    EXPECT_TRUE(rig.log.empty());
    EXPECT_TRUE(rig.client->IsReachedTarget);

    rig.client->SetNextTarget();
    // Walking from the shelf to the register keeps the flag until the queue moves it.
    EXPECT_TRUE(rig.client->IsReachedTarget);
    rig.log.clear();
    rig.client->UpdateCashierTargetPoint();
    EXPECT_FALSE(rig.client->IsReachedTarget);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"TargetInited register"}));
}

TEST(Client, RemoveMoneySendsOneItemOfItsPool) {
    ClientRig rig;
    GameObject& poolObject = rig.scene.CreateObject("MoneyPool");
    // Kept inactive while the generator gets its template, capacity and spawn point, so that it
    // starts with all of them in place when the object is switched on below.
    poolObject.SetActive(false);
    MoneyGenerator& generator = poolObject.AddComponent<MoneyGenerator>();
    generator._template = std::make_shared<engine::Template>("Money", [](GameObject& root) { root.AddComponent<Money>(); });
    generator._capacityOfEveryTemplate = 2;
    GameObject& spawn = rig.scene.CreateObject("moneySpawn");
    spawn.GetTransform().SetPosition({0, 1, 0});
    generator._spawnPoint = &spawn.GetTransform();
    poolObject.SetActive(true);
    rig.client->_moneyGenerator = &generator;

    GameObject& counter = rig.scene.CreateObject("counter");
    // The item is attached to the counter straight away, while its move to (3, 1, 0) takes time.
    Money* money = rig.client->RemoveMoney(counter.GetTransform(), {3, 1, 0}, false);
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->GetGameObject().ActiveSelf());
    EXPECT_EQ(money->GetTransform().Parent(), &counter.GetTransform());
    // One second is enough for the move to end; only then are the final position and the placed
    // flag checked.
    rig.Run(1);
    EXPECT_LT(Vector3::Distance(money->GetTransform().Position(), {3, 1, 0}), 1e-4f);
    EXPECT_TRUE(money->IsPlaced());
}

namespace {
struct Bubble {
    engine::Image *shelfIcon, *goodsTakenIcon, *shelfBackground, *goodsTakenBackground;
    engine::Text* text;
    ClientView* view;
};
// Built switched off, so the view finds all its references when it is first enabled. Without text
// that reference stays unset, which is the case the last test needs.
Bubble MakeBubble(Rig& rig, Client& client, bool withText = true) {
    GameObject& o = rig.scene.CreateObject("Bubble", &client.GetTransform());
    // Every image sits on an object of its own, so a background can be shown or hidden without
    // touching the others.
    auto image = [&](const char* name) { return &rig.scene.CreateObject(name, &o.GetTransform()).AddComponent<engine::Image>(); };
    // The images are listed in the order the struct declares them; swapping two would compile and
    // quietly mix up icons and backgrounds.
    Bubble b{image("shelfIcon"), image("goodsTakenIcon"), image("shelfBackground"), image("goodsTakenBackground"), nullptr, nullptr};
    b.text = &rig.scene.CreateObject("number", &o.GetTransform()).AddComponent<engine::Text>();
    o.SetActive(false);
    b.view = &o.AddComponent<ClientView>();
    b.view->_client = &client;
    b.view->_shelfIcon = b.shelfIcon;
    b.view->_goodsTakenIcon = b.goodsTakenIcon;
    if (withText) b.view->_numberText = b.text;
    b.view->_shelfBackground = b.shelfBackground;
    b.view->_goodsTakenBackground = b.goodsTakenBackground;
    o.SetActive(true);
    return b;
}
}  // namespace

TEST(ClientView, RegisterThenExitIconAndBackToTheShelfViewOnReuse) {
    ClientRig rig;
    Bubble b = MakeBubble(rig, *rig.client);
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    const auto route = rig.Route(shelf);
    rig.client->Init(&route);
    EXPECT_EQ(b.shelfIcon->Sprite(), "mouse");
    EXPECT_EQ(b.text->GetText(), "0/1");
    EXPECT_TRUE(b.shelfBackground->GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.goodsTakenBackground->GetGameObject().ActiveSelf());

    // The register switches the bubble to its second view: the shelf background goes off, the
    // other one comes on, and the target's icon moves to the second image.
    rig.client->SetNextTarget();
    EXPECT_EQ(b.goodsTakenIcon->Sprite(), "register");
    EXPECT_FALSE(b.shelfBackground->GetGameObject().ActiveSelf());
    EXPECT_TRUE(b.goodsTakenBackground->GetGameObject().ActiveSelf());
    rig.client->SetNextTarget();
    EXPECT_EQ(b.goodsTakenIcon->Sprite(), "exit");
    EXPECT_FALSE(b.shelfBackground->GetGameObject().ActiveSelf());

    // Back to the pool and out again: the shelf view first.
    rig.client->GetGameObject().SetActive(false);
    // The bubble is a child of the client and goes off and on with it. The shelf view is back
    // before Init runs, so a reused client does not come out showing the old exit icon.
    rig.client->GetGameObject().SetActive(true);
    EXPECT_TRUE(b.shelfBackground->GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.goodsTakenBackground->GetGameObject().ActiveSelf());
    // The same route serves a second time, and the counter starts again from 0.
    rig.client->Init(&route);
    EXPECT_EQ(b.text->GetText(), "0/1");
}

TEST(ClientView, MissingTextDisablesTheBubble) {
    ClientRig rig;
    Bubble b = MakeBubble(rig, *rig.client, false);
    // The view switches itself off when a reference is missing, instead of failing later at the
    // first notification.
    EXPECT_FALSE(b.view->IsEnabled());
    Shelf& shelf = rig.MakeShelf("mouse", ItemType::Mouse);
    const auto route = rig.Route(shelf);
    rig.client->Init(&route);  // the client works on without a bubble
    EXPECT_EQ(b.shelfIcon->Sprite(), "");
    // The client holds no reference to its bubble and reaches it only through events, so routing
    // works the same without one.
    EXPECT_EQ(rig.client->СurrentTarget.Get(), static_cast<ITarget*>(&shelf));
}
