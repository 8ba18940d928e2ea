// The first store played by the bot through the headless runner: progress, the money books,
// restart on the same save file, and a reproducible run.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TwoLineStore.h"
#include "app/Bot.h"
#include "app/HeadlessRunner.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/deliveries/ProductManager.h"
#include "game/expansion/CleanerActivation.h"
#include "game/expansion/ZoneActivation.h"
#include "game/goods/Box.h"
#include "game/goods/Inventory.h"
#include "game/shelving/Shelf.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/VariableClass.h"
#include "game/upgrades/HrManager.h"
#include "game/upgrades/UpgradeManager.h"
#include "support/TempStore.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct RunOutput {
    app::RunResult result;
    std::string out, err;
};

// `orders`: whether the bot places orders (which spend the balance without a purchase to show).
RunOutput RunFor(double minutes, const std::string& save, std::uint64_t seed = 3, bool orders = true) {
    app::RunOptions options;
    options.bot = true;
    options.botOrders = orders;
    options.minutes = minutes;
    options.seed = seed;
    options.save = save;
    options.data = storefloor_test::TwoLineStorePath();
    options.printSpeed = false;
    std::ostringstream out, err;
    RunOutput run;
    run.result = app::RunHeadless(options, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string TempSave(const char* name) {
    std::string dir = ::testing::TempDir() + "storefloor-run-XXXXXX";
    if (!mkdtemp(dir.data())) return ::testing::TempDir() + name;
    return dir + "/" + name;
}

// What the upgrades bought so far have cost, from the panel's price tables.
int UpgradesPaid(const Game::UpgradeManager& u, int capacityStart) {
    const int capacity[] = {capacityStart, capacityStart + 350, capacityStart + 1200, capacityStart + 1650};
    const int speed[] = {300, 450, 1000, 1500};
    const int income[] = {450, 825, 1700, 2450};
    int paid = 0;
    for (int i = 0; i < u.buttonClickCount; ++i) paid += capacity[i];
    for (int i = 0; i < u.buttonClickCount2; ++i) paid += speed[i];
    for (int i = 0; i < u.buttonClickCount3; ++i) paid += income[i];
    return paid;
}

// What the staff purchases so far have cost, from the staff panel's price tables.
int StaffPaid(const Game::HrManager& hr, int hireStart) {
    const int capacity[] = {125, 400, 1250, 1800};
    const int speed[] = {100, 325, 1000, 1600};
    const int hire[] = {hireStart, hireStart + 450, hireStart + 1350};
    int paid = 0;
    for (int i = 0; i < hr.buttonClickCountHr; ++i) paid += capacity[i];
    for (int i = 0; i < hr.buttonClickCount2Hr; ++i) paid += speed[i];
    for (int i = 0; i < hr.buttonClickCount3Hr; ++i) paid += hire[i];
    return paid;
}

// What a run's purchase lines say it spent ("upgrade bought: Speed 2/4" is the second speed
// level), from the panels' price tables.
int SpentPerLines(const std::string& out, int capacityStart, int hireStart) {
    struct Line {
        bool staff;
        const char* name;
        std::vector<int> prices;
    };
    const Line lines[] = {
        {false, "Capacity ", {capacityStart, capacityStart + 350, capacityStart + 1200, capacityStart + 1650}},
        {false, "Speed ", {300, 450, 1000, 1500}},
        {false, "Income ", {450, 825, 1700, 2450}},
        {true, "Capacity ", {125, 400, 1250, 1800}},
        {true, "Speed ", {100, 325, 1000, 1600}},
    };
    int spent = 0;
    for (const std::string& l : Lines(out)) {
        const bool staff = l.find(" staff upgrade bought: ") != std::string::npos;
        if (const std::size_t at = l.find("upgrade bought: "); at != std::string::npos) {
            const std::string rest = l.substr(at + 16);
            for (const Line& line : lines)
                if (line.staff == staff && rest.rfind(line.name, 0) == 0)
                    spent += line.prices[std::size_t(std::stoi(rest.substr(std::string(line.name).size())) - 1)];
        }
        if (const std::size_t at = l.find(" staff hired: "); at != std::string::npos) {
            const int n = std::stoi(l.substr(l.find(' ', at + 14) + 1));
            spent += hireStart + (n >= 2 ? 450 : 0) + (n >= 3 ? 900 : 0);
        }
    }
    return spent;
}

}  // namespace

// The bot opens both keyboard zones from a fresh save, and every unit of the balance is
// accounted for: money items that reached the player (each worth the pickup value of its
// moment), the zones, the upgrades, the cleaner spot and the products ordered.
TEST(FirstStore, TheBotOpensTheKeyboardLineAndTheBooksBalance) {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    Game::VariableClass::ResetToInitialValues();
    engine::DefaultRandom().Seed(11);
    const content::StoreData data = content::LoadStoreData(storefloor_test::TwoLineStorePath());
    engine::Scene scene;
    content::StoreScene store;
    content::BuildStore(scene, data, store);
    app::Bot bot(scene, store);

    long paidItems = 0;
    int served = 0;
    store.cashier->ClientPaid.Subscribe([&](Game::Client* client) {
        ++served;
        const Game::Box* box = client->Inventory()->HeldBox();
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->GoodsCount(); ++i) paidItems += box->GoodsAt(i)->Price();
    });
    int ordered = 0;  // unloaded so far; the pending ones are added at the end
    store.orders->ProductUnloaded.Subscribe([&](engine::GameObject*, bool) { ++ordered; });
    std::vector<double> opened;
    for (const auto& z : store.zones) z.zone->Spawned.Subscribe([&](Game::GoodsHolder*) { opened.push_back(scene.GetTime().TimeSinceStartPrecise()); });

    scene.Step(1.0f / 60.0f);  // the balance is loaded at the first run
    ASSERT_EQ(store.money->moneyAmount, data.money.startMoney);
    long credited = 0, creditedItems = 0;
    int previous = store.money->moneyAmount;
    const int limit = 60 * 60 * 4;  // four simulated minutes
    for (int frame = 0; frame < limit; ++frame) {
        bot.Think();
        scene.Step(1.0f / 60.0f);
        const int now = store.money->moneyAmount;
        if (now > previous) {
            credited += now - previous;
            ASSERT_EQ((now - previous) % Game::VariableClass::MoneyValue, 0) << "frame " << frame;
            creditedItems += (now - previous) / Game::VariableClass::MoneyValue;
        }
        previous = now;
        // Everybody walks upright, whatever they turn to face.
        if (frame % 15 == 0) {
            std::vector<Game::Client*> clients;
            scene.FindObjectsOfType(clients);
            for (const Game::Client* c : clients) ASSERT_GT(c->GetTransform().Up().y, 0.99f) << c->Name() << " at frame " << frame;
            ASSERT_GT(store.player->GetTransform().Up().y, 0.99f);
        }
    }
    ASSERT_EQ(opened.size(), 2u) << "both keyboard zones open within four simulated minutes";
    EXPECT_LT(opened[0], opened[1]);  // the shelf (75) before the station (120)
    for (const auto& z : store.zones) EXPECT_TRUE(z.zone->isOpen);

    // Every credit is one money item of the pickup value; items still on the counter or in the
    // air are paid for but not yet credited.
    EXPECT_LE(creditedItems, paidItems);
    EXPECT_GE(creditedItems, paidItems - store.cashier->MoneyCount() - 4);
    const int upgrades = UpgradesPaid(*store.upgrades, data.upgrades.capacityStartPrice);
    EXPECT_GT(store.upgrades->buttonClickCount, 0) << "the free capacity upgrade at least";
    ordered += int(store.orders->selectedProducts.size());
    const int cleaner = store.cleanerSpot->isOpen ? data.cleaning.spot.price : 0;
    const int staff = StaffPaid(*store.hr, data.hr.hireStartPrice);
    EXPECT_EQ(store.money->moneyAmount, data.money.startMoney + credited - 75 - 120 - upgrades - staff - cleaner -
                                            ordered * Game::ProductManager::kProductPrice);
    EXPECT_GT(served, 0);
}

TEST(FirstStore, ARestartOnTheSameSaveContinuesAndChargesNothingTwice) {
    const std::string save = TempSave("progress.db");
    RunOutput first = RunFor(2, save);
    ASSERT_EQ(first.result.exitCode, 0) << first.err;
    ASSERT_EQ(first.result.zonesOpen, 2) << first.out;
    RunOutput second = RunFor(0.05, save, 3, false);  // three seconds
    ASSERT_EQ(second.result.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("zone already open: KeyboardShelf"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("zone already open: KeyboardStation"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("zone opened"), std::string::npos) << second.out;
    EXPECT_EQ(second.result.zonesOpen, 2);
    EXPECT_EQ(second.out.find(" staff hired: Staff "), std::string::npos) << "the worker is on again, not hired again\n" << second.out;
    // Within three seconds at most a few items can reach the player; nothing is taken but what
    // the bot buys anew.
    const content::StoreData data = content::LoadStoreData(storefloor_test::TwoLineStorePath());
    const int spent = SpentPerLines(second.out, data.upgrades.capacityStartPrice, data.hr.hireStartPrice);
    EXPECT_GE(second.result.balance + spent, first.result.balance) << second.out;
    EXPECT_LE(second.result.balance + spent, first.result.balance + 5 * Game::VariableClass::MoneyValue);
}

std::vector<std::string> Gates(const std::string& out) {
    std::vector<std::string> keys;
    for (const std::string& line : Lines(out))
        if (const auto at = line.find(" gate: "); at != std::string::npos) keys.push_back(line.substr(at + 7));
    return keys;
}

// From a fresh save the player is led from the first frames: the mouse station, the shelf, the
// till, the first price square; later sequences as they fall due (a money one only when the
// balance lands exactly on its price, which a balance that jumps past it skips). Each plays once,
// and a restart on that save plays none of them again.
TEST(FirstStore, CameraSequencesPlayInTheOrderTheyBecomeDueAndOnlyOnce) {
    const std::string save = TempSave("progress.db");
    RunOutput first = RunFor(6, save);
    ASSERT_EQ(first.result.exitCode, 0) << first.err;
    const std::vector<std::string> led{"cam2Activated", "mbCamActivated", "cam17Activated", "cam3Activated"};
    const std::vector<std::string> gates = Gates(first.out);
    ASSERT_GE(gates.size(), led.size()) << first.out;
    EXPECT_EQ(std::vector<std::string>(gates.begin(), gates.begin() + std::ptrdiff_t(led.size())), led) << first.out;
    const std::set<std::string> later{"cam4Activated", "cam18Activated", "cam19Activated", "cam20Activated"};
    std::set<std::string> seen(led.begin(), led.end());
    for (std::size_t i = led.size(); i < gates.size(); ++i) {
        EXPECT_TRUE(later.count(gates[i])) << gates[i] << "\n" << first.out;
        EXPECT_TRUE(seen.insert(gates[i]).second) << gates[i] << " twice\n" << first.out;
    }
    EXPECT_TRUE(seen.count("cam18Activated")) << "the upgrade stand's, after its fourth visit\n" << first.out;
    EXPECT_NE(first.out.find("00:01 gate: cam2Activated"), std::string::npos) << "within a second of loading\n" << first.out;
    RunOutput second = RunFor(1, save);
    ASSERT_EQ(second.result.exitCode, 0) << second.err;
    for (const std::string& key : Gates(second.out)) EXPECT_FALSE(seen.count(key)) << key << " again after a restart\n" << second.out;
}

// The first store's economy: in thirty simulated minutes from a fresh save the bot buys all
// twelve player upgrades through the panel's buttons, and a restart on that save has them all.
TEST(FirstStore, ThirtyMinutesBuyEveryUpgradeAndARestartKeepsThem) {
    const std::string save = TempSave("progress.db");
    RunOutput first = RunFor(30, save);
    ASSERT_EQ(first.result.exitCode, 0) << first.err;
    EXPECT_EQ(first.result.upgrades, 12) << first.out;
    EXPECT_NE(first.out.find(" upgrades=12/12"), std::string::npos) << first.out;
    for (const char* line : {"upgrade bought: Capacity 4/4", "upgrade bought: Speed 4/4", "upgrade bought: Income 4/4"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    RunOutput second = RunFor(0.05, save, 3, false);
    ASSERT_EQ(second.result.exitCode, 0) << second.err;
    for (const char* line : {"upgrade already bought: Capacity 4/4", "upgrade already bought: Speed 4/4", "upgrade already bought: Income 4/4"})
        EXPECT_NE(second.out.find(line), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("upgrade bought:"), std::string::npos) << second.out;
    EXPECT_EQ(second.result.upgrades, 12);
    EXPECT_GE(second.result.balance, first.result.balance) << "nothing is charged again";
}

// Two runs in one process: the second must not see what the first left in process-wide state
// (the tuning values, the random generator). Two separate processes: Determinism_test.cpp.
TEST(FirstStore, OneSeedGivesTheSameLinesTwiceInOneProcess) {
    RunOutput a = RunFor(1.5, TempSave("a.db"), 5);
    RunOutput b = RunFor(1.5, TempSave("b.db"), 5);
    ASSERT_EQ(a.result.exitCode, 0) << a.err;
    EXPECT_EQ(Lines(a.out), Lines(b.out));
    EXPECT_EQ(Lines(a.out).back().rfind("summary: time=01:30 balance=", 0), 0u) << a.out;
}

TEST(FirstStore, ASecondRunOnALockedSaveIsRefused) {
    const std::string save = TempSave("locked.db");
    engine::ProgressStore holder;
    ASSERT_EQ(holder.Open(save), engine::OpenStatus::Ok);
    RunOutput run = RunFor(0.01, save);
    EXPECT_EQ(run.result.exitCode, 3);
    EXPECT_NE(run.err.find("in use by another storefloor"), std::string::npos) << run.err;
}

TEST(FirstStore, ABadDataFileStopsTheStartNamingTheEntry) {
    std::string shipped;
    {
        std::ifstream in(storefloor_test::TwoLineStorePath());
        std::stringstream text;
        text << in.rdbuf();
        shipped = text.str();
    }
    auto withValue = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json doc = nlohmann::json::parse(shipped);
        change(doc);
        return doc.dump();
    };
    std::string overflow = shipped;
    overflow.replace(overflow.find("\"startMoney\": 30"), 16, "\"startMoney\": 1e400");
    struct Case {
        const char* what;
        std::string text;
        int exitCode;
        const char* message;  // on the error stream
    };
    const Case cases[] = {
        {"a bad value", withValue([](nlohmann::json& d) { d["player"]["moveSpeed"] = -1; }), 2,
         "store.json: player.moveSpeed: expected an integer in 1..50, got -1"},
        // The parser's own overflow, which stopped the program with an uncaught exception.
        {"a number beyond a double", overflow, 2, "store.json: money.startMoney: the number 1e400 is beyond any range"},
        {"a floor the navigation mesh cannot hold", withValue([](nlohmann::json& d) { d["floor"]["size"] = {1e30, 0.2, 1e30}; }), 2,
         "store.json: floor.size: expected [x, y, z] numbers in x 4..100"},
        // Read past, but said.
        {"an unknown key", withValue([](nlohmann::json& d) { d["player"]["colr"] = {1, 0, 0}; }), 0,
         "storefloor: warning: "},
    };
    for (const Case& c : cases) {
        const std::string dir = TempSave("store.json");
        {
            std::ofstream f(dir);
            f << c.text;
        }
        engine::LogCapture quiet;
        app::RunOptions options;
        options.data = dir;
        options.save = dir + ".db";
        options.minutes = 0.01;
        std::ostringstream out, err;
        EXPECT_EQ(app::RunHeadless(options, out, err).exitCode, c.exitCode) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        if (c.exitCode == 0) {
            EXPECT_NE(err.str().find("store.json: player.colr: unknown key, ignored"), std::string::npos) << err.str();
        }
    }
}

namespace {

// The first store built in this process on `store`'s file, with the bot when asked.
struct StoreRun {
    engine::Scene scene;
    content::StoreData data = content::LoadStoreData(storefloor_test::TwoLineStorePath());
    content::StoreScene store;
    StoreRun(std::uint64_t seed) {
        Game::VariableClass::ResetToInitialValues();
        engine::DefaultRandom().Seed(seed);
        content::BuildStore(scene, data, store);
    }
    ~StoreRun() { Game::VariableClass::ResetToInitialValues(); }
};

}  // namespace

// From a fresh save the bot hires staff through the staff panel, and the workers stock shelves:
// goods leave a worker's stack only onto a shelf of their line (the routes never reach the bin).
TEST(FirstStore, FromAFreshSaveTheBotHiresStaffWhoStockTheShelves) {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    StoreRun run(7);
    app::Bot bot(run.scene, run.store);
    ASSERT_EQ(run.store.staff.size(), 3u);
    std::vector<int> carried(run.store.staff.size(), 0);
    int placed = 0, placedOffShelf = 0;
    const int limit = 60 * 60 * 8;  // eight simulated minutes
    for (int frame = 0; frame < limit; ++frame) {
        bot.Think();
        run.scene.Step(1.0f / 60.0f);
        for (std::size_t i = 0; i < run.store.staff.size(); ++i) {
            const content::StaffMember& m = run.store.staff[i];
            const int now = m.stack->ItemsCount();
            if (now < carried[i]) {
                // Standing in an open shelf's volume (3.8 wide, 2.4 deep, in front of the shelf).
                bool atShelf = false;
                for (const content::StoreShelf& s : run.store.shelves) {
                    const engine::Vector3 local = s.shelf->GetTransform().InverseTransformPoint(m.member->GetTransform().Position());
                    atShelf = atShelf || (s.IsOpen() && std::abs(local.x) < 1.9f + 0.45f && local.z > -2.0f - 0.45f && local.z < 0.4f);
                }
                (atShelf ? placed : placedOffShelf) += carried[i] - now;
            }
            carried[i] = now;
        }
    }
    int hired = 0;
    for (const content::StaffMember& m : run.store.staff) hired += m.member->ActiveSelf() ? 1 : 0;
    EXPECT_GE(hired, 1);
    EXPECT_EQ(run.store.hr->buttonClickCount3Hr, hired) << "every hire is one member switched on";
    EXPECT_GT(placed, 20) << "goods a worker laid on a shelf";
    EXPECT_EQ(placedOffShelf, 0);
}

// A restart on the real store: the hired members are on again and walk their routes, and the
// next hire switches on the next member still off and charges the stored price, never one who is
// already at work.
TEST(FirstStore, ARestartBringsTheHiredStaffBackAndTheNextHireTakesTheNextMember) {
    const std::string save = TempSave("progress.db");
    RunOutput first = RunFor(8, save, 7);
    ASSERT_EQ(first.result.exitCode, 0) << first.err;
    const int hired = first.result.staffHired;
    ASSERT_GE(hired, 1) << first.out;
    ASSERT_LT(hired, 3) << "a member left to hire; " << first.out;
    RunOutput second = RunFor(0.02, save, 7);
    ASSERT_EQ(second.result.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find(" staff already hired: Staff 1/3"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find(" staff hired: "), std::string::npos) << second.out;
    EXPECT_EQ(second.result.staffHired, hired);

    engine::LogCapture quiet;
    testing_support::TempStore file(save);
    StoreRun run(7);
    run.scene.Step(1.0f / 60.0f);
    const auto& members = run.store.staff;
    std::vector<engine::Vector3> starts;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(members[std::size_t(i)].member->ActiveSelf(), i < hired) << "member " << i;
        starts.push_back(members[std::size_t(i)].member->GetTransform().Position());
    }
    for (int f = 0; f < 60 * 10; ++f) run.scene.Step(1.0f / 60.0f);
    for (int i = 0; i < hired; ++i)
        EXPECT_GT(engine::Vector3::Distance(starts[std::size_t(i)], members[std::size_t(i)].member->GetTransform().Position()), 1.0f)
            << "member " << i << " walks its route";

    Game::HrManager& hr = *run.store.hr;
    ASSERT_EQ(hr.buttonClickCount3Hr, hired);
    const int price = hr.buttonPriceEmplooyeHr;
    EXPECT_EQ(price, run.data.hr.hireStartPrice + (hired >= 1 ? 450 : 0) + (hired >= 2 ? 900 : 0));
    run.store.money->moneyAmount = 100000;
    hr.IncreaseEmplooye();
    EXPECT_EQ(run.store.money->moneyAmount, 100000 - price);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(members[std::size_t(i)].member->ActiveSelf(), i <= hired) << "member " << i;
}
