// The selling road at scale: one scene of small shops side by side, each with a mouse station,
// a shelf, a register, a client spawner and its store controller, built from the content
// prefabs. Shoppers walk in on the navigation mesh, shop, queue, pay and walk out. In each shop a
// stocker player, steered only through its own joystick by a bot, carries mice from the station
// to the shelf, and a cashier player stands at the till to pack and collect the money.
//
// Reported per shopper per frame: the whole frame (Scene::Step), the Navigation stage (the
// crowd) on its own, and the rest, which is the game's own cost. The goal: the game's cost per
// shopper at 800 shoppers within 1.3x of that at 50.
//
// The staff road: the same shops, each stocked by one hired Staff-tier worker on its route
// instead of the stocker bot. Reported per worker per frame, the goal: the game's cost per
// worker at 200 workers within 1.5x of that at 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/Checkout.h"
#include "content/prefabs/Customers.h"
#include "content/prefabs/Floor.h"
#include "content/prefabs/Interface.h"
#include "content/prefabs/Kit.h"
#include "content/prefabs/Money.h"
#include "content/prefabs/Player.h"
#include "content/prefabs/Production.h"
#include "content/prefabs/Shelving.h"
#include "content/prefabs/Staff.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/customers/ClientSpawner.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Shelf.h"
#include "game/staff/StaffCharacter.h"
#include "game/store/Games.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"
#include "support/BenchMain.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kShoppersPerShop = 5;  // maxClients: one wait point, queue point each
constexpr int kPoolPerShop = 7;      // shoppers walking out still hold a copy and an exit point
constexpr float kShopWidth = 15, kShopDepth = 17;
constexpr int kWarmupFrames = 30 * 60;
constexpr int kMeasuredFrames = 15 * 60;

// Two services around the Navigation stage: handlers of a stage run in registration order, so
// one registered before the navigation world and one after bracket the crowd update.
class NavClockStart final : public engine::SceneService {
public:
    explicit NavClockStart(engine::Scene& scene) { scene.AddStageHandler(engine::FrameStage::Navigation, *this); }
    void OnStage(engine::FrameStage) override { started = Clock::now(); }
    Clock::time_point started;
};

class NavClockStop final : public engine::SceneService {
public:
    explicit NavClockStop(engine::Scene& scene) : start_(scene.Service<NavClockStart>()) {
        scene.AddStageHandler(engine::FrameStage::Navigation, *this);
    }
    void OnStage(engine::FrameStage) override { total += Clock::now() - start_.started; }
    Clock::duration total{};

private:
    NavClockStart& start_;
};

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// One shop's stocker: station until the stack is full, shelf until it is empty. A full shelf
// ends its fill job, so the bot steps out and back in once there is room again.
struct Stocker {
    enum class Leg { Station, Shelf, StepOut };
    engine::Ref<Game::Player> player;
    engine::Ref<engine::Joystick> stick;
    engine::Ref<Game::Shelf> shelf;
    Vector3 stationSpot, shelfSpot, outSpot;
    Leg leg = Leg::Station;

    void Think() {
        Game::Inventory* stack = player->Inventory();
        const int count = stack->ItemsCount();
        switch (leg) {
            case Leg::Station:
                if (count >= stack->Capacity()) leg = Leg::Shelf;
                break;
            case Leg::Shelf:
                if (count == 0)
                    leg = Leg::Station;
                else if (shelf->IsFull())
                    leg = Leg::StepOut;
                break;
            case Leg::StepOut:
                if (!shelf->IsFull() && Near(outSpot)) leg = Leg::Shelf;
                break;
        }
        Steer(leg == Leg::Station ? stationSpot : leg == Leg::Shelf ? shelfSpot : outSpot);
    }
    bool Near(const Vector3& target) const {
        return (Flat(target) - Flat(player->GetTransform().Position())).Magnitude() < 0.3f;
    }
    void Steer(const Vector3& target) {
        Vector3 d = Flat(target) - Flat(player->GetTransform().Position());
        const float length = d.Magnitude();
        if (length < 0.3f) {
            stick->SetKeyboardAxes(0, 0);
            return;
        }
        d = d * ((length < 0.8f ? 0.45f : 1.0f) / length);
        stick->SetKeyboardAxes(d.x, d.z);
    }
};

class Mall {
public:
    // `staffShops` > 0: that many shops, each stocked by a worker; else shops for `shoppers`.
    explicit Mall(int shoppers, int staffShops = 0) : staffMode_(staffShops > 0) {
        Game::VariableClass::ResetToInitialValues();
        // Carry capacity upgraded to 6, so one stocker keeps up with five shoppers.
        Game::VariableClass::capacity = 6;
        Game::VariableClass::capacityStaff = 6;
        engine::DefaultRandom().Seed(11);
        const int shops = staffMode_ ? staffShops : (shoppers + kShoppersPerShop - 1) / kShoppersPerShop;
        shoppers_ = shops * kShoppersPerShop;
        const int columns = int(std::ceil(std::sqrt(double(shops))));
        const int rows = (shops + columns - 1) / columns;

        scene_.Service<NavClockStart>();
        engine::NavBuildSettings nav;
        nav.agentRadius = 0.35f;
        nav.cellSize = 0.2f;
        scene_.Service<engine::NavigationWorld>().SetBuildSettings(nav);
        navClock_ = &scene_.Service<NavClockStop>();

        data_.floor.size = {kShopWidth * float(columns), 0.2f, kShopDepth * float(rows)};
        content::ProductData mouse;
        mouse.type = Game::ItemType::Mouse;
        mouse.price = 1;
        data_.products.push_back(mouse);

        scene_.Load([&](engine::Scene& s) {
            kit_ = content::MakeKit(data_);
            engine::Transform& canvas = content::BuildCanvas(s);
            kit_.moneyManager = &content::BuildMoneyManager(s, data_.money, &canvas);
            // One fixed camera over all the shops: the floating labels look it up.
            engine::GameObject& camera = s.CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<engine::Camera>();
            content::BuildFloor(s, data_.floor);
            // Nobody touches the cashiers' stick.
            engine::Joystick& idle = s.CreateObject("IdleStick").AddComponent<engine::Joystick>();
            for (int i = 0; i < shops; ++i) {
                const Vector3 origin{(float(i % columns) - float(columns - 1) * 0.5f) * kShopWidth, 0,
                                     (float(i / columns) - float(rows - 1) * 0.5f) * kShopDepth};
                BuildShop(s, origin, idle);
            }
        });
    }

    // Uncounted frames run the game the same but leave every figure alone.
    void Frame(bool counted) {
        for (Stocker& s : stockers_) s.Think();
        counting_ = counted;
        const auto before = Clock::now();
        const auto navBefore = navClock_->total;
        scene_.Step(kFrame);
        if (!counted) return;
        step_ += Clock::now() - before;
        nav_ += navClock_->total - navBefore;
        int active = 0;
        for (const auto& spawner : spawners_) active += spawner->ActiveClients();
        shopping_ += active;
        ++frames_;
    }

    // What the road's cost is counted per: shoppers, or workers on the staff road.
    int Items() const { return staffMode_ ? Workers() : Shoppers(); }
    int Shoppers() const { return shoppers_; }
    int Workers() const { return int(workers_.size()); }
    // Workers that were found without headway and sent on a new path.
    int StuckRecoveries() const {
        int n = 0;
        for (const auto& w : workers_) n += w->StuckRecoveries();
        return n;
    }
    double StepSeconds() const { return std::chrono::duration<double>(step_).count(); }
    double NavSeconds() const { return std::chrono::duration<double>(nav_).count(); }
    double GameSeconds() const { return StepSeconds() - NavSeconds(); }
    long Frames() const { return frames_; }
    long Paid() const { return paid_; }
    double MeanShopping() const { return frames_ ? double(shopping_) / double(frames_) : 0; }

private:
    void BuildShop(engine::Scene& s, const Vector3& o, engine::Joystick& idle) {
        // The small shop's layout: station west, shelf north-east, register west facing the
        // entrance on the south side.
        const content::StationData stationData{Game::ItemType::Mouse, o + Vector3{-4, 0, 3}, ""};
        content::ShelfData shelfData;
        shelfData.type = Game::ItemType::Mouse;
        shelfData.position = o + Vector3{3, 0, 4};
        shelfData.slots = 12;
        shelfData.waitPoints = kShoppersPerShop;
        content::RegisterData registerData;
        registerData.position = o + Vector3{-4, 0, -1};
        registerData.rotationY = 180;
        registerData.queuePoints = kShoppersPerShop;
        registerData.queueSpacing = 1.3f;
        content::ClientsData clients;
        clients.spawnPoint = o + Vector3{0, 0, -6.5f};
        for (int i = 0; i < kPoolPerShop; ++i) clients.exitPoints.push_back(o + Vector3{1.2f + 0.9f * float(i), 0, -6.8f});
        clients.maxClients = kShoppersPerShop;
        clients.secondsBetweenSpawn = 1.5f;
        clients.poolPerLook = kPoolPerShop;
        clients.maxNumberOfOneGoods = 2;
        clients.looks.push_back({"Shopper", {0.85f, 0.25f, 0.3f, 1}});

        engine::Joystick& stick = s.CreateObject("StockerStick").AddComponent<engine::Joystick>();
        content::PlayerData stockerData = data_.player;
        stockerData.start = stationData.position;
        Game::Player& stocker = staffMode_ ? content::BuildPlayer(s, kit_, stockerData, data_.money, &idle)
                                           : content::BuildPlayer(s, kit_, stockerData, data_.money, &stick);
        if (staffMode_) stocker.GetTransform().SetPosition(o + Vector3{6, 0, -4});  // out of the way
        Game::ProductSpawner& station = content::BuildStation(s, kit_, stationData, data_.production, *stocker.Inventory());
        const content::BuiltShelf builtShelf = content::BuildShelf(s, kit_, shelfData, data_.shelving);
        Game::Shelf& shelf = builtShelf.shelf;
        Game::Cashier& cashier = content::BuildRegister(s, kit_, registerData);
        content::PlayerData cashierData = data_.player;
        cashierData.start = Flat(cashier.GetTransform().TransformPoint({0, 0, -1.25f}));
        content::BuildPlayer(s, kit_, cashierData, data_.money, &idle);
        engine::Ref<engine::GameObject> worker;
        if (staffMode_) {
            content::StaffData staff;
            staff.members.push_back({Game::CarrierKind::Staff, o + Vector3{2, 0, 0}});
            staff.wayMid = o + Vector3{0, 0, 2};
            staff.overflow = o + Vector3{1, 0, -1};
            Game::ProductSpawner* stations[] = {&station};
            const content::StaffShelf shelves[] = {{&shelf, &builtShelf.unit}};
            const content::StaffMember member = content::BuildStaff(s, kit_, staff, stations, shelves, nullptr).front();
            worker = member.member;
            workers_.push_back(member.character);
        }
        Game::ClientSpawner& spawner = content::BuildClientSpawner(s, kit_, data_.money, clients);
        cashier.ClientPaid.Subscribe([this](Game::Client*) { paid_ += counting_ ? 1 : 0; });

        engine::GameObject& controller = s.CreateObject("Games");
        auto& games = controller.AddComponent<Game::Games>();
        games._cashRegister = &cashier;
        games._shelves->emplace_back(&shelf);
        games._clientSpawner = &spawner;
        games.movementOptions = stocker.GetComponent<Game::MovementOptions>();
        games.Staff = worker;
        spawners_.emplace_back(&spawner);
        // Hired: the worker starts its route at the first frame.
        if (worker) {
            worker->SetActive(true);
            return;
        }

        Stocker bot;
        bot.player = &stocker;
        bot.stick = &stick;
        bot.shelf = &shelf;
        bot.stationSpot = Flat(station.GetTransform().Position());
        bot.shelfSpot = Flat(shelf.GetTransform().TransformPoint({0, 0, -0.75f}));
        // West of the shelf's volume, which widens with its wait points, by more than a body.
        const float volumeHalfWidth = shelf.GetComponent<engine::BoxCollider>()->size.x * 0.5f;
        bot.outSpot = Flat(shelf.GetTransform().TransformPoint({-(volumeHalfWidth + 1.2f), 0, -0.75f}));
        stockers_.push_back(bot);
    }

    // In memory: the game writes the store every tick.
    engine::ProgressStore store_;
    engine::ProgressStore::ScopedDefault scoped_{store_};
    engine::Scene scene_;
    content::StoreData data_;  // the defaults, but for the floor and the one product
    content::Kit kit_;
    NavClockStop* navClock_ = nullptr;
    bool staffMode_;
    bool counting_ = false;
    std::vector<Stocker> stockers_;
    std::vector<engine::Ref<Game::StaffCharacterBase>> workers_;
    std::vector<engine::Ref<Game::ClientSpawner>> spawners_;
    int shoppers_ = 0;
    Clock::duration step_{}, nav_{};
    long frames_ = 0, shopping_ = 0, paid_ = 0;
};

// One road at several sizes, all built in one process and measured in turns: a turn runs one size
// for a chunk of frames, then the next size has its turn, so every size sees the same machine.
// The machine is shared, and other work only ever adds time: each size's figure is its best
// chunk, with the median beside it. The first frame of a turn finds the caches full of the other
// size and is not counted. Manual time is the game's share (the frame minus the crowd); the
// counters are per shopper (or worker) per frame, "<name>@<size>", and the ratio of each size's
// game cost to the first size's, "ratio@<size>".
constexpr int kTurnFrames = 60;
constexpr int kTurns = kMeasuredFrames / kTurnFrames;

void BM_Road(benchmark::State& state, bool staffRoad, std::vector<int> sizes) {
    struct Side {
        int size;
        std::unique_ptr<Mall> mall;
        std::vector<double> chunks;  // game seconds per item-frame
    };
    std::vector<Side> sides;
    for (int size : sizes) {
        Side side{size, staffRoad ? std::make_unique<Mall>(0, size) : std::make_unique<Mall>(size), {}};
        for (int i = 0; i < kWarmupFrames; ++i) side.mall->Frame(false);
        sides.push_back(std::move(side));
    }
    for (auto _ : state) {
        double measured = 0;
        for (int turn = 0; turn < kTurns; ++turn) {
            for (Side& side : sides) {
                Mall& mall = *side.mall;
                mall.Frame(false);
                const double before = mall.GameSeconds();
                for (int i = 0; i < kTurnFrames; ++i) mall.Frame(true);
                const double spent = mall.GameSeconds() - before;
                measured += spent;
                side.chunks.push_back(spent / (double(kTurnFrames) * double(mall.Items())));
            }
        }
        state.SetIterationTime(measured);
    }
    double best0 = 0, median0 = 0;
    for (Side& side : sides) {
        const Mall& mall = *side.mall;
        std::sort(side.chunks.begin(), side.chunks.end());
        const double best = side.chunks.front(), median = side.chunks[side.chunks.size() / 2];
        if (&side == &sides.front()) best0 = best, median0 = median;
        const std::string at = "@" + std::to_string(side.size);
        const double perItemFrame = 1e9 / (double(mall.Items()) * double(mall.Frames()));
        state.counters["game_ns" + at] = best * 1e9;
        state.counters["median_ns" + at] = median * 1e9;
        state.counters["frame_ns" + at] = mall.StepSeconds() * perItemFrame;
        state.counters["crowd_ns" + at] = mall.NavSeconds() * perItemFrame;
        state.counters["shopping" + at] = mall.MeanShopping();
        state.counters["paid/s" + at] = double(mall.Paid()) / (double(mall.Frames()) * kFrame);
        if (staffRoad) state.counters["stalls" + at] = double(mall.StuckRecoveries());
        if (&side != &sides.front()) {
            state.counters["ratio" + at] = best / best0;
            state.counters["median_ratio" + at] = median / median0;
        }
    }
}

BENCHMARK_CAPTURE(BM_Road, staff, true, std::vector<int>{10, 200})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, selling, false, std::vector<int>{50, 200, 800})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The game logs every packed box; STOREFLOOR_BENCH_LOG=1 keeps the log for a look at errors.
    if (!std::getenv("STOREFLOOR_BENCH_LOG")) engine::Log::SetConsole(false);
    const std::string staff = "BM_Road/staff/iterations:1/manual_time", selling = "BM_Road/selling/iterations:1/manual_time";
    return bench_support::RunWithRatios(
        argc, argv,
        {},
        {
            {selling, "ratio@800", 1.3, "game cost per shopper per frame, 800 vs. 50 shoppers"},
            {selling, "ratio@200", 1.5, "game cost per shopper per frame, 200 vs. 50 shoppers"},
            {staff, "ratio@200", 1.5, "game cost per worker per frame, 200 vs. 10 workers"},
        });
}
