// The client spawner in a real scene: pooled client templates, shelves and the register; the
// clients here have no mover, so they stay where they were put and tests move them on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "CustomersRig.h"
#include "engine/core/Errors.h"

using namespace Game;
using namespace customers_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// Build wires up a spawner but leaves Init to the test, which first puts the shelves it needs into
// the shared list. The pool stays empty until Init runs.
struct SpawnerRig : Rig {
    std::shared_ptr<ClientSpawner::ShelfList> shelves = std::make_shared<ClientSpawner::ShelfList>();
    Cashier* cashier = nullptr;
    ClientSpawner* spawner = nullptr;
    engine::Transform* spawnPoint = nullptr;

    // Init fills the pool with poolPerTemplate copies of each template, so 3 and 2 give six
    // clients. All the fields are set after the component is added and must be in place before
    // Init.
    ClientSpawner& Build(int maxClients, float secondsBetweenSpawn, int poolPerTemplate = 3, int templates = 1) {
        cashier = &MakeCashier();
        GameObject& sp = scene.CreateObject("spawnPoint");
        sp.GetTransform().SetPosition({0, 0, -10});
        spawnPoint = &sp.GetTransform();
        GameObject& o = scene.CreateObject("ClientSpawner");
        ClientSpawner& s = o.AddComponent<ClientSpawner>();
        s._container = &scene.CreateObject("Clients");
        s._capacityOfEveryTemplate = poolPerTemplate;
        // Numbered names keep the templates apart; the copies carry them too, and one test counts
        // copies by name.
        for (int i = 0; i < templates; ++i) s._templates.push_back(ClientTemplate("Client" + std::to_string(i)));
        s._maxClients = maxClients;
        s._secondsBetweenSpawn = secondsBetweenSpawn;
        s._spawnPoint = spawnPoint;
        s._icon = "exit";
        // Four exit points against the default pool of three leave one free even when every client
        // is on its way out.
        for (int i = 0; i < 4; ++i) s._disableClientPoints.emplace_back(&MakePoint("exitPoint", {float(i), 0, -12}));
        spawner = &s;
        return s;
    }

    // Goes by the objects that are switched on, in pool order. That includes clients who have paid
    // and are still leaving, whereas the spawner's own ActiveClients drops a client as soon as it
    // is sent to the exit.
    std::vector<Client*> ActiveClients() const {
        std::vector<Client*> out;
        for (std::size_t i = 0; i < spawner->Count(); ++i)
            if (GameObject* o = spawner->At(i); o && o->ActiveSelf()) out.push_back(o->GetComponent<Client>());
        return out;
    }
};

}  // namespace

struct AdmissionCase {
    const char* name;
    int maxClients;
    float secondsBetweenSpawn;
    // A step of 0.25 is exact in binary floating point, so sums such as 0.25 + 0.25 hit the
    // interval precisely and the boundary case is not blurred by rounding.
    float frame;
    int frames;
    int expectAdmitted;
};
void PrintTo(const AdmissionCase& c, std::ostream* os) { *os << c.name; }


class SpawnerAdmission : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(SpawnerAdmission, AdmitsAtTheIntervalUpToTheMaximum) {
    const AdmissionCase& c = GetParam();
    SpawnerRig rig;
    rig.Build(c.maxClients, c.secondsBetweenSpawn);
    // An arriving client is routed to a shelf, and choosing from an empty list is an error, so at
    // least one shelf has to exist.
    rig.shelves->emplace_back(&rig.MakeShelf("mouse", ItemType::Mouse));
    rig.spawner->Init(rig.shelves, rig.cashier);
    for (int i = 0; i < c.frames; ++i) rig.scene.Step(c.frame);
    EXPECT_EQ(rig.spawner->ActiveClients(), c.expectAdmitted);
    // Nobody pays or leaves in these cases, so the spawner's count and the number of switched-on
    // objects have to agree.
    EXPECT_EQ(int(rig.ActiveClients().size()), c.expectAdmitted);
}

// With interval 0 any frame is past it, so 40 frames run into the other limits: a maximum of 2
// gives 2, a maximum of 5 gives 3 because the pool holds three. With interval 0.5, three frames
// (0.75 s) admit one client and six admit two.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnerAdmission,
    ::testing::Values(AdmissionCase{"MaxZeroAdmitsNobody", 0, 0, 0.25f, 40, 0},
                      AdmissionCase{"NegativeMaxAdmitsNobody", -2, 0, 0.25f, 40, 0},
                      AdmissionCase{"StopsAtTheMaximum", 2, 0, 0.25f, 40, 2},
                      AdmissionCase{"PoolBoundsArrivals", 5, 0, 0.25f, 40, 3},
                      // 0.25 + 0.25 equals the interval exactly: not yet an arrival.
                      AdmissionCase{"IntervalReachedIsNotEnough", 3, 0.5f, 0.25f, 2, 0},
                      AdmissionCase{"IntervalPassedAdmits", 3, 0.5f, 0.25f, 3, 1},
                      AdmissionCase{"OneArrivalPerInterval", 3, 0.5f, 0.25f, 6, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientSpawner, AdmittedClientIsPlacedAndRoutedShelfRegisterExit) {
    SpawnerRig rig;
    rig.Build(1, 0);
    Shelf& empty = rig.MakeShelf("mouse", ItemType::Mouse);
    Shelf& stocked = rig.MakeShelf("phone", ItemType::Phone, 2);
    rig.shelves->emplace_back(&empty);
    rig.shelves->emplace_back(&stocked);
    rig.spawner->Init(rig.shelves, rig.cashier);
    // With interval 0 a single frame is enough for the first arrival.
    rig.scene.Step(kFrame);
    ASSERT_EQ(rig.ActiveClients().size(), 1u);
    Client* client = rig.ActiveClients().front();
    EXPECT_EQ(client->GetTransform().Position(), (Vector3{0, 0, -10}));
    // The second shelf wins with 2 items against 0, so the choice goes by stock and not by list
    // order.
    EXPECT_EQ(client->СurrentTarget.Get(), static_cast<ITarget*>(&stocked));
    int wanted = 0;
    EXPECT_TRUE(client->CheckGoodsInList(stocked.Prefab(), wanted));
    EXPECT_EQ(wanted, 1);

    // The shelf was chosen at arrival; later counts do not re-route.
    rig.Stock(empty, 5);
    // The counts are now 5 against 2, so a fresh choice would pick the other shelf. The unchanged
    // target shows that the choice is not repeated every frame.
    rig.scene.Step(kFrame);
    EXPECT_EQ(client->СurrentTarget.Get(), static_cast<ITarget*>(&stocked));
    client->SetNextTarget();
    EXPECT_EQ(client->СurrentTarget.Get(), static_cast<ITarget*>(rig.cashier));
    // The exit is the spawner itself: it stands last in the route it gave the client.
    rig.spawner->ExitShop(client);
    EXPECT_EQ(client->СurrentTarget.Get(), static_cast<ITarget*>(rig.spawner));
}

TEST(ClientSpawner, NextArrivalComesInTheFirstFrameAfterAClientPays) {
    SpawnerRig rig;
    rig.Build(1, 2);
    rig.shelves->emplace_back(&rig.MakeShelf("mouse", ItemType::Mouse));
    rig.spawner->Init(rig.shelves, rig.cashier);
    // Just over the interval of 2 s, enough for the first client.
    rig.Run(2.1f);
    ASSERT_EQ(rig.spawner->ActiveClients(), 1);
    Client* first = rig.ActiveClients().front();
    // Five more intervals pass while the shop is full. The maximum of one holds, and the time
    // already waited is not lost.
    rig.Run(10);
    EXPECT_EQ(rig.spawner->ActiveClients(), 1);

    first->SetNextTarget();  // to the register
    rig.spawner->ExitShop(first);
    EXPECT_EQ(rig.spawner->ActiveClients(), 0);
    // One frame is far shorter than 2 s, so this arrival is possible only because the interval ran
    // out while the shop was full.
    rig.scene.Step(kFrame);
    EXPECT_EQ(rig.spawner->ActiveClients(), 1);
    EXPECT_EQ(rig.ActiveClients().size(), 2u);  // the paid one is still walking out
}

struct TieCase {
    const char* name;
    std::vector<int> counts;
    int expectIndex;
};
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }


class SpawnerGetShelf : public ::testing::TestWithParam<TieCase> {};

// GetShelf is static and works on the list alone, so the plain Rig without a spawner will do.
TEST_P(SpawnerGetShelf, FullestShelfAndTheEarlierOneOnATie) {
    const TieCase& c = GetParam();
    Rig rig;
    ClientSpawner::ShelfList shelves;
    std::vector<Shelf*> made;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        // Item types start at 1 and differ from shelf to shelf, so the shelves vary in goods as
        // well as in stock.
        made.push_back(&rig.MakeShelf("s" + std::to_string(i), ItemType(int(i) + 1), c.counts[i]));
        shelves.emplace_back(made.back());
    }
    EXPECT_EQ(ClientSpawner::GetShelf(shelves), made[std::size_t(c.expectIndex)]);
}

// A later shelf replaces the choice only when it holds strictly more. In {1, 4, 4} the second
// beats 1, the third merely equals 4, so index 1 stays; with all counts at 0 the first shelf is
// kept.
INSTANTIATE_TEST_SUITE_P(Counts, SpawnerGetShelf,
                         ::testing::Values(TieCase{"AllEmpty", {0, 0, 0}, 0}, TieCase{"Tie", {2, 2}, 0},
                                           TieCase{"LaterIsFuller", {1, 3}, 1}, TieCase{"TieAfterTheFullest", {1, 4, 4}, 1},
                                           TieCase{"FirstAndLastTie", {3, 1, 3}, 0}, TieCase{"Single", {0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientSpawner, GetShelfOfAnEmptyListIsAnError) {
    EXPECT_THROW(ClientSpawner::GetShelf({}), engine::ArgumentError);
}

TEST(ClientSpawner, InitNamesTheMissingArgument) {
    SpawnerRig rig;
    rig.Build(1, 0);
    // The list is taken by value, so moving it into Init uses up only this copy of the pointer and
    // leaves the rig's own for the next call.
    auto expectError = [&](std::shared_ptr<ClientSpawner::ShelfList> shelves, Cashier* cashier, const char* name) {
        try {
            rig.spawner->Init(std::move(shelves), cashier);
            ADD_FAILURE() << "no error for " << name;
        } catch (const engine::ArgumentError& e) {
            EXPECT_STREQ(e.what(), name);
        }
    };
    expectError(nullptr, rig.cashier, "shelves");
    expectError(rig.shelves, nullptr, "cashRegister");
    // With both missing, the shelves are reported, which fixes the order of the two checks.
    expectError(nullptr, nullptr, "shelves");
    // The arguments are checked before the pool is filled, so a failed Init leaves no copies
    // behind.
    EXPECT_EQ(rig.spawner->Count(), 0u);
}

TEST(ClientSpawner, EveryInitAddsAFullSetOfCopies) {
    SpawnerRig rig;
    // A maximum of 0 keeps every copy inactive, and it also lets the shelf list stay empty, since
    // no client ever has to be routed.
    rig.Build(0, 0, 3, 2);
    rig.spawner->Init(rig.shelves, rig.cashier);
    ASSERT_EQ(rig.spawner->Count(), 6u);
    std::set<GameObject*> first;
    for (std::size_t i = 0; i < 6; ++i) first.insert(rig.spawner->At(i));
    rig.spawner->Init(rig.shelves, rig.cashier);
    ASSERT_EQ(rig.spawner->Count(), 12u);
    std::set<GameObject*> all;
    std::map<std::string, int> perTemplate;
    for (std::size_t i = 0; i < 12; ++i) {
        GameObject* o = rig.spawner->At(i);
        EXPECT_FALSE(o->ActiveSelf());
        all.insert(o);
        ++perTemplate[o->Name()];
    }
    EXPECT_EQ(all.size(), 12u);
    // The first six are still in the pool: a second Init adds to it and replaces nothing.
    for (GameObject* o : first) EXPECT_TRUE(all.count(o));
    EXPECT_EQ(perTemplate.size(), 2u);
    // Three copies per Init, twice, make six under each template name.
    for (const auto& [name, n] : perTemplate) EXPECT_EQ(n, 6) << name;
}

TEST(ClientSpawner, ExitPointsAreFreedFromTheFront) {
    SpawnerRig rig;
    rig.Build(3, 0);
    rig.shelves->emplace_back(&rig.MakeShelf("mouse", ItemType::Mouse));
    rig.spawner->Init(rig.shelves, rig.cashier);
    rig.Run(0.2f);
    std::vector<Client*> clients = rig.ActiveClients();
    ASSERT_EQ(clients.size(), 3u);
    const auto& exits = rig.spawner->_disableClientPoints;
    for (std::size_t i = 0; i < 3; ++i) {
        clients[i]->SetNextTarget();
        rig.spawner->ExitShop(clients[i]);
        exits[i]->Add(clients[i]);  // what the mover would do
    }
    // Draws the exit points as text, front first, with x for a taken one, so a failed check shows
    // the whole row at once.
    auto occupied = [&] {
        std::string s;
        for (const auto& p : exits) s += p->IsEmpty() ? '.' : 'x';
        return s;
    };
    ASSERT_EQ(occupied(), "xxx.");

    // The third leaves first, yet the front point is the one freed.
    clients[2]->ReachedTarget();
    EXPECT_EQ(occupied(), ".xx.");
    EXPECT_FALSE(clients[2]->GetGameObject().ActiveSelf());
    clients[0]->ReachedTarget();
    EXPECT_EQ(occupied(), "..x.");
    clients[1]->ReachedTarget();
    EXPECT_EQ(occupied(), "....");
    // Each client is switched off by its own report, even though the point freed may have been
    // another client's.
    for (Client* c : clients) EXPECT_FALSE(c->GetGameObject().ActiveSelf());

    // Back in the pool, unsubscribed: a stray second report returns nothing more.
    exits[3]->Add(clients[1]);
    // The fourth point was filled just before as a marker. A handler still attached would free it,
    // being the front one taken, and the row would come out all dots.
    clients[1]->ClientLeft.Raise(clients[1]);
    EXPECT_EQ(occupied(), "...x");
}

TEST(ClientSpawner, ReusedClientLosesTheBoxLeftUnderItsBoxPoint) {
    SpawnerRig rig;
    // A pool of one forces the next arrival to reuse the same client, which is what the test
    // needs.
    rig.Build(1, 0.5f, 1);
    rig.shelves->emplace_back(&rig.MakeShelf("mouse", ItemType::Mouse));
    rig.spawner->Init(rig.shelves, rig.cashier);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ActiveClients().size() == 1; }, 1));
    Client* client = rig.ActiveClients().front();
    engine::Transform* boxPoint = client->GetTransform().Find("BoxPoint");
    ASSERT_NE(boxPoint, nullptr);
    GameObject& leftover = rig.scene.CreateObject("OldBox", boxPoint);
    rig.scene.CreateObject("OldGoods", &leftover.GetTransform());
    // The reference turns false once the object is destroyed, so it can be tested after the object
    // is gone, unlike the plain C++ reference above.
    engine::Ref<GameObject> leftoverRef(&leftover);

    client->SetNextTarget();
    rig.spawner->ExitShop(client);
    client->ReachedTarget();
    ASSERT_FALSE(client->GetGameObject().ActiveSelf());
    rig.scene.Step(kFrame);
    EXPECT_TRUE(leftoverRef);  // kept while pooled

    ASSERT_TRUE(rig.RunUntil([&] { return client->GetGameObject().ActiveSelf(); }, 1));
    // The box goes when the client is sent out again, not when it returns to the pool.
    EXPECT_FALSE(leftoverRef);
    EXPECT_EQ(boxPoint->ChildCount(), 0u);
    // Still true from the last exit: a shelf serves it at once.
    EXPECT_TRUE(client->IsReachedTarget);
}

TEST(ClientSpawner, PooledObjectWithoutClientIsAnArgumentError) {
    SpawnerRig rig;
    rig.Build(1, 0);
    GameObject& stray = rig.scene.CreateObject("Stray");
    // Switched off first, so the last check can tell that Spawn throws before it activates the
    // object.
    stray.SetActive(false);
    try {
        rig.spawner->Spawn(stray);
        FAIL() << "no error";
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "clientObject");
    }
    EXPECT_FALSE(stray.ActiveSelf());
}
