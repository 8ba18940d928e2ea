// The shipped store as a whole: every place a character must reach is on the walkable mesh and
// joined to the shoppers' entrance, before anything is bought and with everything open; and the
// hired cashier works the register while the player is away, leaving the takings on the counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavigationWorld.h"
#include "game/carriers/Player.h"
#include "game/customers/ClientSpawner.h"
#include "game/checkout/Cashier.h"
#include "game/deliveries/ProductManager.h"
#include "game/expansion/CleanerActivation.h"
#include "game/expansion/ZoneActivation.h"
#include "game/goods/Item.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/Shelf.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

namespace {

using engine::Vector3;
constexpr float kDt = 1.0f / 60.0f;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

struct Store {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    Store() {
        Game::VariableClass::ResetToInitialValues();
        engine::DefaultRandom().Seed(5);
        content::BuildStore(scene, data, store);
        scene.Step(kDt);
    }
    content::StoreData data = content::LoadStoreData(content::DefaultStoreDataPath());
    engine::Scene scene;
    content::StoreScene store;

    ~Store() { Game::VariableClass::ResetToInitialValues(); }

    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt); i < n; ++i) scene.Step(kDt);
    }
    void PlayerAt(const Vector3& p) {
        store.player->GetTransform().SetPosition(Flat(p));
        scene.Step(kDt);
    }
    // Stands on the zone's square with the money for it until what it opens is there.
    void Open(const content::StoreZone& z) {
        store.money->moneyAmount += z.zone->areaPrice;
        PlayerAt(z.zone->DeactiveObject->GetTransform().Position());
        for (int i = 0; i < 2000 && !z.zone->interactableObject->ActiveSelf(); ++i) scene.Step(kDt);
        PlayerAt(store.player->GetTransform().Position() + Vector3{0, 0, -30});  // off the square
    }

    struct Place {
        std::string what;
        Vector3 at;
    };
    // Where characters go: the stations, each shelf's wait points and the spot carriers stock it
    // from, the register's queue and the spot behind it, the stands, the bin, the trash points,
    // the exit points and every staff route node.
    std::vector<Place> Places() const {
        std::vector<Place> out;
        for (const auto& s : store.stations) out.push_back({s->GetGameObject().Name(), s->GetTransform().Position()});
        for (const content::StoreShelf& s : store.shelves) {
            const Game::Shelf& shelf = *s.shelf;
            out.push_back({shelf.GetGameObject().Name() + " front", shelf.GetTransform().TransformPoint({0, 0, -0.75f})});
            for (const auto& p : shelf._clientWaitPoints)
                out.push_back({shelf.GetGameObject().Name() + " " + p->GetGameObject().Name(), p->GetTransform().Position()});
        }
        const Game::Cashier& register_ = *store.cashier;
        out.push_back({"behind the register", register_.GetTransform().TransformPoint({0, 0, -1.25f})});
        for (const auto& p : register_._clientWaitPoints) out.push_back({"register " + p->GetGameObject().Name(), p->GetTransform().Position()});
        out.push_back({"upgrade stand", store.upgradeStand->GetTransform().Position()});
        out.push_back({"staff stand", store.hrStand->GetTransform().Position()});
        out.push_back({"order stand", store.orderStand->GetTransform().Position()});
        out.push_back({"unloading area", store.orders->GetTransform().Position()});
        out.push_back({"cleaner spot", store.cleanerSpot->GetTransform().Position()});
        // The bin stands at the back of its volume: carriers reach it from in front.
        out.push_back({"garbage bin", store.garbage->GetTransform().TransformPoint({0, 0, -0.6f})});
        for (const Vector3& p : data.cleaning.trashPoints) out.push_back({"trash point", p});
        for (const Vector3& p : data.clients.exitPoints) out.push_back({"exit point", p});
        for (const char* tier : {"Staff", "StaffJr", "StaffMid"}) {
            const engine::GameObject* nodes = scene.Find(std::string(tier) + " Route Nodes");
            if (!nodes) {
                ADD_FAILURE() << "no route nodes of " << tier;
                continue;
            }
            for (const engine::Transform* node : nodes->GetTransform().Children())
                out.push_back({std::string(tier) + " node " + node->GetGameObject().Name(), node->Position()});
        }
        return out;
    }

    void ExpectReachableFromTheEntrance(const char* when) {
        auto& nav = scene.Service<engine::NavigationWorld>();
        ASSERT_TRUE((nav.IsBuilt() && !nav.IsDirty()) || nav.Build());
        const Vector3 entrance = data.clients.spawnPoint;
        for (const Place& p : Places()) {
            std::vector<Vector3> corners;
            engine::NavPathStatus status = engine::NavPathStatus::Invalid;
            const bool found = nav.CalculatePath(entrance, Flat(p.at), corners, &status);
            const float miss = corners.empty() ? 1e9f : Vector3::Distance(Flat(corners.back()), Flat(p.at));
            EXPECT_TRUE(found && status == engine::NavPathStatus::Complete && miss < 0.3f)
                << when << ": " << p.what << " at (" << p.at.x << ", " << p.at.z << ") is " << miss << " from the nearest reachable point";
        }
    }
};

TEST(WholeStore, HasEveryLineAndEveryPurchase) {
    Store s;
    EXPECT_EQ(s.store.stations.size(), 8u);
    EXPECT_EQ(s.store.shelves.size(), 8u);
    EXPECT_EQ(s.store.zones.size(), 15u) << "two per line after the mouse, and the cashier";
    EXPECT_EQ(s.store.staff.size(), 3u);
    ASSERT_TRUE(s.store.registerCashier);
    EXPECT_FALSE(s.store.registerCashier->ActiveSelf());
}

TEST(WholeStore, EveryPlaceIsReachableFromTheEntranceBeforeAndAfterEverythingOpens) {
    Store s;
    // Before anything is bought the closed squares must be reachable too.
    auto& nav = s.scene.Service<engine::NavigationWorld>();
    ASSERT_TRUE((nav.IsBuilt() && !nav.IsDirty()) || nav.Build());
    for (const content::StoreZone& z : s.store.zones) {
        std::vector<Vector3> corners;
        engine::NavPathStatus status = engine::NavPathStatus::Invalid;
        const Vector3 at = Flat(z.zone->DeactiveObject->GetTransform().Position());
        nav.CalculatePath(s.data.clients.spawnPoint, at, corners, &status);
        EXPECT_EQ(status, engine::NavPathStatus::Complete) << z.name << "'s square";
    }
    s.ExpectReachableFromTheEntrance("fresh store");
    for (const content::StoreZone& z : s.store.zones) s.Open(z);
    for (const content::StoreZone& z : s.store.zones) ASSERT_TRUE(z.zone->interactableObject->ActiveSelf()) << z.name;
    s.Run(0.5f);  // the opened shelves and machines join the mesh
    s.ExpectReachableFromTheEntrance("everything open");
}

// Shelves bought in an earlier run are among the shoppers' choice again after a restart, and
// the arrivals grow with them. They are back as soon as the store is built, so that the one
// bake after the build already holds them and the first frames do not bake again.
TEST(WholeStore, ARestartPutsTheShelvesBoughtBeforeBackAmongTheShoppersChoice) {
    Store first;
    ASSERT_FALSE(first.data.clients.growth.empty());
    const int before = first.store.spawner->_maxClients;
    for (const content::StoreZone& z : first.store.zones)
        if (z.zone->GetComponent<Game::Shelf>() && z.zone->areaPrice <= 600) first.Open(z);
    first.Run(0.1f);
    EXPECT_EQ(first.store.spawner->ShelfCount(), 4);
    EXPECT_GT(first.store.spawner->_maxClients, before) << "more shoppers for more shelves";
    first.temp.Reopen();  // a restart: what was written is what the next start reads

    engine::Scene scene;
    content::StoreScene again;
    content::BuildStore(scene, first.data, again);
    int open = 0;
    for (const content::StoreShelf& s : again.shelves) open += s.IsOpen();
    EXPECT_EQ(open, 4) << "open before the first frame";
    auto& nav = scene.Service<engine::NavigationWorld>();
    ASSERT_TRUE(nav.Build());
    for (int i = 0; i < 6; ++i) scene.Step(kDt);
    EXPECT_FALSE(nav.IsDirty()) << "nothing left for a second bake";
    EXPECT_EQ(nav.BuildCount(), 1);
    EXPECT_EQ(again.spawner->ShelfCount(), 4) << "the mouse shelf and the three bought";
    EXPECT_EQ(again.spawner->_maxClients, first.store.spawner->_maxClients);
}

// A shopper carrying goods is put at the register's payment point while the player stands far
// away: with the cashier hired it is packed and pays, the money waits on the counter and the
// balance does not move; without, nobody pays.
TEST(WholeStore, TheHiredCashierTakesPaymentAndLeavesTheMoneyOnTheCounter) {
    for (const bool hired : {false, true}) {
        SCOPED_TRACE(hired ? "hired" : "not hired");
        Store s;
        if (hired) {
            for (const content::StoreZone& z : s.store.zones)
                if (z.name == s.data.register_.cashierZone) s.Open(z);
            ASSERT_TRUE(s.store.registerCashier->ActiveSelf());
        }
        s.PlayerAt({15, 0, 4});  // the far side of the store
        // The mouse shelf stocked, so that the shoppers who come can buy and queue.
        Game::Shelf& shelf = *s.store.shelves[0].shelf;
        for (int i = 0; i < 6; ++i) {
            engine::GameObject& o = s.store.kit.Goods(shelf._requiredItemType)->Instantiate(s.scene, shelf.GetTransform().Position(), {});
            shelf.TryAddGoods(o.GetComponent<Game::Goods>());
        }
        int paid = 0;
        s.store.cashier->ClientPaid.Subscribe([&](Game::Client*) { ++paid; });
        const int balance = s.store.money->moneyAmount;
        s.Run(90);
        if (hired) {
            EXPECT_GT(paid, 0);
            EXPECT_GT(s.store.cashier->MoneyCount(), 0) << "the takings wait on the counter";
            EXPECT_EQ(s.store.money->moneyAmount, balance) << "nothing reaches the balance without the player";
        } else {
            EXPECT_EQ(paid, 0);
        }
    }
}

}  // namespace
