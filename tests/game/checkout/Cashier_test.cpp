// The cash register: packing a client's goods while someone works the register, the payment as
// a stack of money items on the counter, the queue moving up, and serving the player.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/goods/Box.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/goods/TargetPoint.h"
#include "game/tuning/VariableClass.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame
constexpr float kD = 0.1f;    // the register's pause between items
// Ten frames of kDt, long enough for a box to be packed yet still open for a while.
constexpr float kLidTime = 0.2f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // Compares by distance, so the tolerance covers the three axes together, and a distance equal
    // to it still passes. A failure prints both points.
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

// Stands in for the box's closing animation: the lid shuts a while after packing ends.
class TestLid : public engine::Component {
public:
    void Awake() override {
        // The template adds Box before TestLid, so the lookup finds it.
        _box = GetComponent<Box>();
        _box->GoodsPacked.Subscribe(this, &TestLid::OnPacked);
    }
    void OnPacked() { StartJob(CloseLater()); }
    engine::Job CloseLater() {
        co_await engine::WaitForSeconds{kLidTime};
        // The box can be destroyed during the wait, so the reference is read again afterwards and
        // a null one skips the closing.
        if (Box* box = _box.Get()) box->Close();
    }

private:
    engine::Ref<Box> _box;
};

// Stands in for the client's walker: on every announcement of the register it gives up its
// point, takes the first free one and is there at once.
class QueueWalker : public engine::Component {
public:
    // Points at the fixture's log, where moves and payments share one order. Null turns the
    // recording off.
    std::vector<std::string>* log = nullptr;
    // Subscribing here and unsubscribing in OnDisable keeps a walker that is switched off and on
    // again from hearing an announcement twice.
    void OnEnable() override { GetComponent<Client>()->TargetInited.Subscribe(this, &QueueWalker::OnTargetInited); }
    void OnDisable() override { GetComponent<Client>()->TargetInited.Unsubscribe(this, &QueueWalker::OnTargetInited); }
    void OnTargetInited(ITarget* target) {
        Client* self = GetComponent<Client>();
        // The walker's own point is cleared before the search, so it counts as free too. With
        // point 0 just vacated and this client on point 1, the search from the front finds 0
        // first; with nothing free ahead, the client takes its old point back.
        for (const auto& ref : target->ClientTargetPoints())
            if (ref->Model() == self) ref->Clear();
        for (const auto& ref : target->ClientTargetPoints()) {
            if (!ref->IsEmpty()) continue;
            ref->Add(self);
            GetTransform().SetPosition(ref->Position());
            // Set together with the position, since this walker has no travelling time: the client
            // counts as arrived in the same call that gave it the point.
            self->IsReachedTarget = true;
            if (log) log->push_back("moved:" + Name());
            return;
        }
    }
};

// The trigger volume is 4 wide along x and z, so it reaches from 8 to 12 in x and from -2 to 2 in
// z. kAway is 40 units off, well outside it.
const Vector3 kRegister{10, 0, 0};
const Vector3 kAway{50, 0, 0};
const Vector3 kInside{9, 0, -1};  // in the register's volume, clear of the payment point

// Builds a register with its queue, a clerk, a player and clients, then lets tests drive
// everything by moving objects and stepping the scene. Build() must come first, because
// MakeClient() and Queue() are used with the cashier and the points it creates. Tests watch the
// outcome through the log, the event counts, the register's money count and the clients' pools.
struct CashierTest : ::testing::Test {
    engine::Scene scene;
    std::shared_ptr<const engine::Template> boxTemplate = std::make_shared<engine::Template>("Box", [](GameObject& root) {
        auto& box = root.AddComponent<Box>();
        box._goodsHolder = &root.GetTransform();
        box._options._rowNumber = 10;
        box.IsBoxSpawn = true;  // appears at once
        root.AddComponent<TestLid>();
    });
    std::shared_ptr<const engine::Template> moneyTemplate = std::make_shared<engine::Template>("Money", [](GameObject& root) {
        root.SetTag("Money");
        root.AddComponent<Money>();
    });
    Cashier* cashier = nullptr;
    GameObject* audio = nullptr;
    engine::Transform* stackStart = nullptr;
    // Index 0 is the payment point; higher indices stand further back in the queue. The scene owns
    // the components.
    std::vector<ClientTargetPoint*> points;
    // The clerk works the register without collecting money, which lets a payment pile up on the
    // counter. The player both works it and takes items away.
    GameObject* clerk = nullptr;  // tagged "Player" but without the Player component
    Player* player = nullptr;
    // Holds "paid:" and "moved:" entries in the order they happened, written by the ClientPaid
    // handler in Build() and by the walkers.
    std::vector<std::string> log;
    int entered = 0, exited = 0;
    // Sum of the steps made through Step(), so tests must not call scene.Step() directly if they
    // read it.
    double time = 0;

    void SetUp() override {
        // These values are static and outlive a test, so they are reset both before and after.
        // Without that, a changed capacity would carry over into whichever test runs next.
        VariableClass::ResetToInitialValues();
        VariableClass::capacity = 10;
    }
    void TearDown() override { VariableClass::ResetToInitialValues(); }

    // Rows and columns of the counter stack; steps 0.5 along x per row slot, 0.4 along z per
    // row, 0.2 up per layer.
    void Build(int rows = 2, int columns = 2, int layers = 2, int queueLength = 3) {
        // Everything is wired inside one Load call, because components read their fields when they
        // wake and Load holds that back until the lambda has finished.
        scene.Load([&](engine::Scene& s) {
            GameObject& r = s.CreateObject("Register");
            r.GetTransform().SetPosition(kRegister);
            auto& volume = r.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {4, 2, 4};
            GameObject& start = s.CreateObject("MoneyStart", &r.GetTransform());
            start.GetTransform().SetLocalPosition({0, 1, 0});
            stackStart = &start.GetTransform();
            GameObject& boxPoint = s.CreateObject("BoxPoint", &r.GetTransform());
            boxPoint.GetTransform().SetLocalPosition({1, 1, 0});
            audio = &s.CreateObject("CashAudio", &r.GetTransform());
            // Starts silent, so finding it active later means that the register switched it on.
            audio->SetActive(false);
            cashier = &r.AddComponent<Cashier>();
            auto& o = cashier->_moneyPositionOptions;
            o._rowNumber = rows;
            o._columnNumber = columns;
            o._layersNumber = layers;
            o._startItemPoint = stackStart;
            o._rowStepX = 0.5f;
            o._columnStep = {0, 0, 0.4f};
            o._layerStepY = 0.2f;
            cashier->_boxTemplate = boxTemplate;
            cashier->_boxPoint = &boxPoint.GetTransform();
            cashier->CashAudio = audio;
            cashier->_icon = "cash";
            // The points get z = 1, 4, 6 and so on. The volume ends at z = 2, so just the first
            // lies within it.
            for (int i = 0; i < queueLength; ++i) {
                GameObject& p = s.CreateObject("point" + std::to_string(i));
                // The payment point lies in the volume, the rest of the queue outside it.
                p.GetTransform().SetPosition(kRegister + Vector3{0, 0, i == 0 ? 1.0f : 2.0f + 2.0f * float(i)});
                points.push_back(&p.AddComponent<ClientTargetPoint>());
                cashier->_clientWaitPoints.emplace_back(points.back());
            }
            cashier->_paymentPoint = points[0];

            // Clerk and player wait 10 and 20 units along z from kAway, where clients are parked,
            // so the waiting bodies don't overlap.
            clerk = &s.CreateObject("Clerk");
            clerk->SetTag("Player");
            clerk->GetTransform().SetPosition(kAway + Vector3{0, 0, 10});
            clerk->AddComponent<engine::SphereCollider>().radius = 0.3f;

            GameObject& p = s.CreateObject("Player");
            p.SetTag("Player");
            p.GetTransform().SetPosition(kAway + Vector3{0, 0, 20});
            p.AddComponent<engine::SphereCollider>().radius = 0.3f;
            GameObject& holder = s.CreateObject("holder", &p.GetTransform());
            holder.GetTransform().SetLocalPosition({0, 1, 0});
            p.AddComponent<Inventory>()._itemsHolder = &holder.GetTransform();
            GameObject& spawn = s.CreateObject("MoneySpawn", &p.GetTransform());
            spawn.GetTransform().SetLocalPosition({0, 1.5f, 0});
            auto& pool = s.CreateObject("PlayerMoney").AddComponent<MoneyGenerator>();
            pool._template = moneyTemplate;
            pool._capacityOfEveryTemplate = 4;
            // Collected items fly to this point and stay parented to it, which is how tests
            // recognise money the player has received.
            pool._spawnPoint = &spawn.GetTransform();
            pool._addedMoneyDuration = 0.3f;
            player = &p.AddComponent<Player>();
            player->_moneySpawner = &pool;
        });
        cashier->Entered.Subscribe([this] { ++entered; });
        cashier->Exited.Subscribe([this] { ++exited; });
        // The store controller's part: a paid client heads for the exit at once, freeing its point.
        cashier->ClientPaid.Subscribe([this](Client* c) {
            // Logged before the point is freed, so "paid:" precedes the "moved:" entry of the
            // client that takes the point over.
            log.push_back("paid:" + c->Name());
            // The point has to be empty by the time the register announces the queue; otherwise
            // the next walker would pass it over and stay where it is.
            for (auto* p : points)
                if (p->Model() == c) p->Clear();
            c->СurrentTarget = nullptr;
            c->GetTransform().SetPosition(kAway);
        });
    }

    // A client holding goods of the given prices, waiting outside; its payment comes from its
    // own pool of `poolSize` money items.
    Client* MakeClient(const std::string& name, const std::vector<int>& prices, int poolSize = 30) {
        Client* client = nullptr;
        scene.Load([&](engine::Scene& s) {
            GameObject& c = s.CreateObject(name);
            c.SetTag("Client");
            c.GetTransform().SetPosition(kAway);
            c.AddComponent<engine::SphereCollider>().radius = 0.3f;
            GameObject& holder = s.CreateObject("holder", &c.GetTransform());
            GameObject& boxPoint = s.CreateObject("BoxPoint", &c.GetTransform());
            boxPoint.GetTransform().SetLocalPosition({0, 1, 0.5f});
            auto& inventory = c.AddComponent<Inventory>();
            inventory._itemsHolder = &holder.GetTransform();
            inventory._boxPoint = &boxPoint.GetTransform();
            inventory._step = 0.2f;
            // A pool per client lets a test look up a payment by index: item i of PoolOf(client)
            // is the i-th one that client paid, as long as none was given back.
            auto& pool = s.CreateObject(name + "Money", &c.GetTransform()).AddComponent<MoneyGenerator>();
            pool._template = moneyTemplate;
            // A payment takes one item per unit of price, so prices {5, 5} need 10 items. A
            // smaller pool runs dry in the middle of the payment.
            pool._capacityOfEveryTemplate = poolSize;
            pool._spawnPoint = &c.GetTransform();
            client = &c.AddComponent<Client>();
            client->_inventory = &inventory;
            client->_moneyGenerator = &pool;
            c.AddComponent<QueueWalker>().log = &log;
            for (int price : prices) {
                Goods& g = s.CreateObject("goods").AddComponent<Goods>();
                g._price = price;
                inventory.TryAddGoods(&g);
            }
        });
        return client;
    }

    // Holding a queue point, heading for the register, standing at the point.
    void Queue(Client* client, int pointIndex) {
        // Point, target and arrival are set without a step in between, so the next physics step
        // sees a client that already holds its place when it enters the volume.
        points[std::size_t(pointIndex)]->Add(client);
        client->СurrentTarget = cashier;
        client->IsReachedTarget = true;
        client->GetTransform().SetPosition(points[std::size_t(pointIndex)]->Position());
    }

    void Step(float dt = kDt) {
        scene.Step(dt);
        time += dt;
    }
    void Run(float seconds) {
        // Rounded to the nearest frame: a quotient such as 44.9999 for 0.9 s must give 45 steps
        // and not 44.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) Step();
    }
    template <class Pred>
    bool RunUntil(Pred pred, float limit = 10) {
        // The condition is tested before each step, so one that already holds costs no time. The
        // default limit of 10 s is about 500 frames, with one last test after the final step.
        for (int i = 0, n = int(limit / kDt); i < n; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    bool Paid(const std::string& name) const {
        for (const auto& l : log)
            if (l == "paid:" + name) return true;
        return false;
    }
    int BoxCount() const {
        std::vector<Box*> boxes;
        scene.FindObjectsOfType(boxes);
        return int(boxes.size());
    }
    static int ActiveItems(const MoneyGenerator& pool) {
        int n = 0;
        // An item is active from being sent out until it is given back, so this counts the items
        // in use.
        for (std::size_t i = 0; i < pool.Count(); ++i) n += pool.At(i)->ActiveSelf() ? 1 : 0;
        return n;
    }
    static MoneyGenerator& PoolOf(Client* c) { return *c->_moneyGenerator.Get(); }
};

}  // namespace

TEST_F(CashierTest, TwoGoodsPricedFivePayTenItemsOnePerPauseThenPaidThenQueueMovesUp) {
    // 64 slots, so the 13 items of both payments fit without reaching the full-stack case.
    Build(/*rows*/ 4, 4, 4);
    Client* a = MakeClient("A", {5, 5});
    Client* b = MakeClient("B", {3});
    Queue(a, 0);
    Queue(b, 1);
    clerk->GetTransform().SetPosition(kInside);

    std::vector<double> itemTimes;
    double paidAt = -1;
    bool audioOnAtPayment = false;
    // Subscribed after the handler in Build(), so A's point is already free here, yet B must still
    // hold point 1.
    cashier->ClientPaid.Subscribe([&](Client* c) {
        if (c != a) return;
        paidAt = scene.GetTime().TimeSinceStartPrecise();
        audioOnAtPayment = audio->ActiveSelf();
        EXPECT_EQ(cashier->MoneyCount(), 10);
        EXPECT_EQ(points[1]->Model(), b) << "the queue moves only after the payment";
    });
    int last = 0;
    for (int i = 0; i < 400 && paidAt < 0; ++i) {
        Step();
        // Adds a time for each new item. Two items laid in one frame would get equal times and
        // fail the spacing check below.
        for (; last < cashier->MoneyCount(); ++last) itemTimes.push_back(scene.GetTime().TimeSinceStartPrecise());
    }
    ASSERT_GE(paidAt, 0);
    ASSERT_EQ(itemTimes.size(), 10u);
    for (std::size_t i = 1; i < itemTimes.size(); ++i) {
        // The pause is five frames long, and a wait can end just on a frame, so the gap may exceed
        // kD by up to one kDt but may not fall short of it.
        EXPECT_GE(itemTimes[i] - itemTimes[i - 1], kD - 1e-4) << i;
        EXPECT_LE(itemTimes[i] - itemTimes[i - 1], kD + kDt + 1e-4) << i;
    }
    // The pause follows the last item too, before the paid event is raised.
    EXPECT_GE(paidAt - itemTimes.back(), kD - 1e-4);
    EXPECT_EQ(ActiveItems(PoolOf(a)), 10);
    EXPECT_TRUE(audioOnAtPayment);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "paid:A");
    EXPECT_EQ(log[1], "moved:B");
    EXPECT_EQ(points[0]->Model(), b);
    EXPECT_TRUE(points[1]->IsEmpty());

    // The client left with its box; the till goes quiet a second after the payment.
    ASSERT_NE(a->Inventory()->HeldBox(), nullptr);
    EXPECT_EQ(a->Inventory()->HeldBox()->GoodsCount(), 2);
    Run(0.9f);
    EXPECT_TRUE(audio->ActiveSelf());

    // B walked into the volume holding the payment point: its own packing and payment follow,
    // and nobody stands behind it to move up.
    ASSERT_TRUE(RunUntil([&] { return Paid("B"); }));
    EXPECT_EQ(cashier->MoneyCount(), 13);
    EXPECT_EQ(ActiveItems(PoolOf(b)), 3);
    // The entries are paid:A, moved:B and paid:B; a fourth would mean that somebody moved up
    // behind B.
    EXPECT_EQ(log.size(), 3u);
    Run(1.1f);
    EXPECT_FALSE(audio->ActiveSelf());
    EXPECT_EQ(cashier->MoneyCount(), 13) << "nobody collected the money";
}

TEST_F(CashierTest, CounterStackFillsTheLayeredGridThenKeepsUsingTheStartSlot) {
    Build(2, 2, 2);
    // Ten units against 2 * 2 * 2 = 8 slots, so the last two items overflow the grid.
    Client* a = MakeClient("A", {10});
    Queue(a, 0);
    clerk->GetTransform().SetPosition(kInside);
    ASSERT_TRUE(RunUntil([&] { return Paid("A"); }));
    Run(0.5f);  // every flight is over

    const Vector3 s = kRegister + Vector3{0, 1, 0};
    // Slots fill along x first, then the next row along z, then the next layer. Item 5, for
    // example, is one full layer of 4 plus 1, giving x + 0.5, y + 0.2 and z + 0.
    const std::vector<Vector3> expected = {
        s, s + Vector3{0.5f, 0, 0}, s + Vector3{0, 0, 0.4f}, s + Vector3{0.5f, 0, 0.4f},
        s + Vector3{0, 0.2f, 0}, s + Vector3{0.5f, 0.2f, 0}, s + Vector3{0, 0.2f, 0.4f}, s + Vector3{0.5f, 0.2f, 0.4f},
        s, s,  // full at 8: the 9th and 10th go to the start slot
    };
    MoneyGenerator& pool = PoolOf(a);
    ASSERT_EQ(ActiveItems(pool), 10);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Items leave the pool in pool order and none was given back, so pool order is pay order.
        Money* m = pool.At(i)->GetComponent<Money>();
        EXPECT_TRUE(Near(m->TargetPosition(), expected[i])) << "item " << i;
        EXPECT_TRUE(Near(m->GetTransform().Position(), expected[i])) << "item " << i;
        EXPECT_EQ(m->GetTransform().Parent(), stackStart) << "item " << i;
    }
    // A full stack still answers with a usable place, the start slot, and does not fail.
    EXPECT_TRUE(cashier->IsFull());
    EXPECT_TRUE(Near(cashier->GetMoneyPosition(), s));
}

TEST_F(CashierTest, PlayerTakesFromTheTopAndLeavingStopsServingAtOnce) {
    Build(2, 2, 2);
    Client* a = MakeClient("A", {3});
    Queue(a, 0);
    clerk->GetTransform().SetPosition(kInside);
    ASSERT_TRUE(RunUntil([&] { return Paid("A"); }));
    // The clerk has to leave, or the register would still count as manned once the player walks
    // out.
    clerk->GetTransform().SetPosition(kAway + Vector3{0, 0, 10});
    Run(0.5f);
    ASSERT_EQ(cashier->MoneyCount(), 3);
    // Three items were laid, so pool index 2 is the newest and lies on top.
    Money* top = PoolOf(a).At(2)->GetComponent<Money>();

    // In for less than one pause: exactly the top item goes to the player.
    player->GetTransform().SetPosition(kInside);
    // The first item changes hands in the very step of the entry, with no pause before it.
    Step();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(cashier->MoneyCount(), 2);
    EXPECT_EQ(top->GetTransform().Parent(), player->_moneySpawner->SpawnPoint());
    // A second frame inside makes 0.04 s, still short of the 0.1 s pause, so no second item is
    // due.
    Step();
    player->GetTransform().SetPosition(kAway + Vector3{0, 0, 20});
    Step();
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(cashier->IsCashier());
    Run(2);
    EXPECT_EQ(cashier->MoneyCount(), 2) << "the rest stays on the counter";

    // The next payment goes on from the new top, into the slot the taken item had.
    Client* b = MakeClient("B", {2});
    Queue(b, 0);
    clerk->GetTransform().SetPosition(kInside);
    ASSERT_TRUE(RunUntil([&] { return Paid("B"); }));
    Run(0.5f);
    EXPECT_EQ(cashier->MoneyCount(), 4);
    const Vector3 s = kRegister + Vector3{0, 1, 0};
    // Two items were left in slots 0 and 1, so B's first lands in slot 2, at z + 0.4, and its
    // second in slot 3, at x + 0.5 and z + 0.4.
    EXPECT_TRUE(Near(PoolOf(b).At(0)->GetComponent<Money>()->TargetPosition(), s + Vector3{0, 0, 0.4f}));
    EXPECT_TRUE(Near(PoolOf(b).At(1)->GetComponent<Money>()->TargetPosition(), s + Vector3{0.5f, 0, 0.4f}));

    // Back again: the player collects the four, one per pause, newest first.
    clerk->GetTransform().SetPosition(kAway + Vector3{0, 0, 10});
    player->GetTransform().SetPosition(kInside);
    std::vector<double> takenAt;
    for (int i = 0; i < 100 && cashier->MoneyCount() > 0; ++i) {
        const int before = cashier->MoneyCount();
        Step();
        // A frame is recorded once however many items leave in it, so four records for four items
        // show that they went one at a time.
        if (cashier->MoneyCount() < before) takenAt.push_back(time);
    }
    ASSERT_EQ(takenAt.size(), 4u);
    for (std::size_t i = 1; i < takenAt.size(); ++i) EXPECT_GE(takenAt[i] - takenAt[i - 1], kD - 1e-4);
}

TEST_F(CashierTest, PlayerLeavingDuringPackingPausesItAndReturningResumes) {
    Build(4, 4, 4);
    Client* a = MakeClient("A", {1, 2, 4});
    Queue(a, 0);
    player->GetTransform().SetPosition(kInside);
    // Stops with one of the three goods packed, which is the middle of the job the player then
    // walks away from.
    ASSERT_TRUE(RunUntil([&] { return BoxCount() == 1 && a->Inventory()->ItemsCount() == 2; }));
    player->GetTransform().SetPosition(kAway + Vector3{0, 0, 20});
    Run(2);
    EXPECT_EQ(a->Inventory()->ItemsCount(), 2) << "goods stay in the client's hands";
    EXPECT_FALSE(Paid("A"));

    player->GetTransform().SetPosition(kInside);
    ASSERT_TRUE(RunUntil([&] { return Paid("A"); }));
    EXPECT_EQ(a->Inventory()->ItemsCount(), 0);
    ASSERT_NE(a->Inventory()->HeldBox(), nullptr);
    // All three goods in the single box show that packing went on from where it stopped and did
    // not start over.
    EXPECT_EQ(a->Inventory()->HeldBox()->GoodsCount(), 3);
    EXPECT_EQ(BoxCount(), 1);
    // The player stood there throughout the payment and collected all of it; received items
    // stay under its spawn point, given back to their pool (which hands them out again).
    Run(1);
    EXPECT_EQ(cashier->MoneyCount(), 0);
    EXPECT_GT(player->_moneySpawner->SpawnPoint()->ChildCount(), 0u);
    EXPECT_EQ(ActiveItems(PoolOf(a)), 0);
}

TEST_F(CashierTest, ADestroyedBoxIsReplacedAndTheWholePriceIsPaid) {
    Build(4, 4, 4);
    Client* a = MakeClient("A", {1, 2, 4});
    Queue(a, 0);
    clerk->GetTransform().SetPosition(kInside);
    ASSERT_TRUE(RunUntil([&] { return a->Inventory()->ItemsCount() == 2; }));
    std::vector<Box*> boxes;
    scene.FindObjectsOfType(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    // One item has been packed by now and disappears with the box; the client still holds the
    // other two.
    scene.Destroy(boxes[0]->GetGameObject());
    ASSERT_TRUE(RunUntil([&] { return Paid("A"); }));
    ASSERT_NE(a->Inventory()->HeldBox(), nullptr);
    EXPECT_EQ(a->Inventory()->HeldBox()->GoodsCount(), 2);
    // The price is 1 + 2 + 4 = 7, so the goods lost with the first box are still paid for.
    EXPECT_EQ(cashier->MoneyCount(), 7);
}

// Describes a client by the queue point it holds and whether the register is its target. packs
// tells whether a box is expected.
struct EntryCase {
    const char* name;
    int point;
    bool headingHere;
    bool packs;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};
struct CashierEntryTest : CashierTest, ::testing::WithParamInterface<EntryCase> {};

TEST_P(CashierEntryTest, PackingStartsOnlyOnAnEntryHoldingThePaymentPointWhileHeadingHere) {
    const EntryCase& c = GetParam();
    Build(4, 4, 4);
    Client* a = MakeClient("A", {5});
    clerk->GetTransform().SetPosition(kInside);
    // Every case ends up at the same spot before the first step, so the held point and the target
    // are all that differ.
    Queue(a, c.point);
    if (!c.headingHere) a->СurrentTarget = nullptr;
    // Walk into the volume holding that point.
    a->GetTransform().SetPosition(kRegister + Vector3{0, 0, 1});
    Run(1);
    EXPECT_EQ(BoxCount(), c.packs ? 1 : 0);
    // The client carries one item, so 0 left means packed and 1 means untouched.
    EXPECT_EQ(a->Inventory()->ItemsCount(), c.packs ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Entries, CashierEntryTest,
                         ::testing::Values(EntryCase{"PaymentPoint", 0, true, true}, EntryCase{"SecondQueuePoint", 1, true, false},
                                           EntryCase{"PaymentPointOtherTarget", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The queue's second point touches the volume, so a client can be inside it already when the
// queue moves it up to the payment point: it is packed for then, and only once, even when it is
// jostled out of the volume and back in while the box is under way.
TEST_F(CashierTest, AClientMovedUpInsideTheVolumeIsPackedForOnce) {
    Build(4, 4, 4);
    Client* a = MakeClient("A", {5});
    clerk->GetTransform().SetPosition(kInside);
    Queue(a, 1);
    a->GetTransform().SetPosition(kRegister + Vector3{0, 0, 1});
    Run(1);
    ASSERT_EQ(BoxCount(), 0);
    // The client gets the payment point without moving, so it makes no new entry into the volume.
    // The register has to notice the change while the client stands there.
    points[1]->Clear();
    points[0]->Add(a);
    ASSERT_TRUE(RunUntil([&] { return BoxCount() == 1; }, 2));
    ASSERT_TRUE(RunUntil([&] { return a->Inventory()->ItemsCount() == 0; }));
    // Ten frames outside and then back: the second entry meets the conditions for packing again
    // and must not start another box.
    a->GetTransform().SetPosition(kAway);
    Run(0.2f);
    a->GetTransform().SetPosition(points[0]->Position());
    ASSERT_TRUE(RunUntil([&] { return Paid("A"); }));
    Run(1);
    EXPECT_EQ(BoxCount(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "paid:A"), 1);
    EXPECT_EQ(cashier->MoneyCount(), 5);
}

// Separates the "Player" tag from the Player component. The component makes a visitor the cashier
// on entry and raises the events; the tag alone does so from the next step inside and raises none.
struct VisitorCase {
    const char* name;
    const char* tag;
    bool carriesPlayer;
    bool cashierAfterEntry;  // after the step of the entry
    bool cashierAfterStay;   // after one more step inside
    int events;              // Entered and Exited each
    friend void PrintTo(const VisitorCase& c, std::ostream* os) { *os << c.name; }
};
struct CashierVisitorTest : CashierTest, ::testing::WithParamInterface<VisitorCase> {};

TEST_P(CashierVisitorTest, TagAndComponentRulesOfTheVolume) {
    const VisitorCase& c = GetParam();
    Build();
    GameObject& o = scene.CreateObject("visitor");
    o.SetTag(c.tag);
    o.GetTransform().SetPosition(kAway);
    o.AddComponent<engine::SphereCollider>().radius = 0.3f;
    if (c.carriesPlayer) o.AddComponent<Player>();
    // One step outside first, so that the move after it is seen as an entry.
    Step();
    o.GetTransform().SetPosition(kInside);
    Step();
    EXPECT_EQ(cashier->IsCashier(), c.cashierAfterEntry);
    EXPECT_EQ(entered, c.events);
    Step();
    EXPECT_EQ(cashier->IsCashier(), c.cashierAfterStay);
    o.GetTransform().SetPosition(kAway);
    Step();
    EXPECT_FALSE(cashier->IsCashier());
    EXPECT_EQ(exited, c.events);
}

INSTANTIATE_TEST_SUITE_P(Visitors, CashierVisitorTest,
                         ::testing::Values(VisitorCase{"Player", "Player", true, true, true, 1},
                                           VisitorCase{"TagOnly", "Player", false, false, true, 0},
                                           VisitorCase{"ComponentOnly", "Untagged", true, true, true, 1},
                                           VisitorCase{"Neither", "Untagged", false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CashierTest, AnEmptyMoneyPoolEndsThePaymentBeforeThePaidEvent) {
    Build(4, 4, 4);
    // Five units are due but the pool holds three items, so the fourth request finds nothing free.
    Client* a = MakeClient("A", {5}, /*poolSize*/ 3);
    Queue(a, 0);
    clerk->GetTransform().SetPosition(kInside);
    // Must exist before the run, as the failed payment shows up as a logged message and no
    // exception reaches the test.
    engine::LogCapture capture;
    Run(3);
    EXPECT_TRUE(capture.Contains("moneyObject"));
    // The three items already laid stay on the counter; the payment is not undone.
    EXPECT_EQ(cashier->MoneyCount(), 3);
    EXPECT_FALSE(Paid("A"));
    EXPECT_EQ(points[0]->Model(), a) << "the client stays at the payment point";
}

TEST_F(CashierTest, HolderOperations) {
    Build();
    EXPECT_THROW(cashier->TryAddGoods(nullptr), engine::ArgumentError);
    // Caught a second time by hand because EXPECT_THROW checks the type but gives no access to the
    // argument name.
    try {
        cashier->TryAddGoods(nullptr);
    } catch (const engine::ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), "goods");
    }
    Goods& g = scene.CreateObject("goods").AddComponent<Goods>();
    EXPECT_TRUE(cashier->TryAddGoods(&g));
    EXPECT_EQ(&g.GetTransform().Parent()->GetGameObject(), &cashier->_boxPoint->GetGameObject());
    Run(0.3f);
    EXPECT_TRUE(Near(g.GetTransform().Position(), cashier->_boxPoint->Position()));
    EXPECT_TRUE(g.IsPlaced());
    EXPECT_FALSE(cashier->IsFull());
    // With no money on the counter the next place is the start of the stack, (10, 1, 0).
    EXPECT_TRUE(Near(cashier->GetMoneyPosition(), kRegister + Vector3{0, 1, 0}));
    EXPECT_EQ(cashier->Icon(), "cash");
    EXPECT_EQ(cashier->ClientTargetPoints().size(), 3u);

    // The box comes at the box point, upright and loose.
    Box* box = cashier->InstantiateBox();
    ASSERT_NE(box, nullptr);
    // The box point is a child of the register at (1, 1, 0), so in the world it is (11, 1, 0).
    EXPECT_TRUE(Near(box->GetTransform().Position(), kRegister + Vector3{1, 1, 0}));
    EXPECT_EQ(box->GetTransform().Parent(), nullptr);
}
