// The whole selling road in a small shop, stepped at 1/60 s: the player, steered only through
// its joystick, fills its stack at the station and stocks the shelf; two clients walk in on the
// navigation mesh, take their goods, queue and pay while the player works the register; the
// counter money reaches the player and the balance.
//
// The run is played once for the suite; each test checks one stretch of the road on its record.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/customers/Client.h"
#include "game/customers/ClientMover.h"
#include "game/customers/ClientSpawner.h"
#include "game/goods/Box.h"
#include "game/goods/Inventory.h"
#include "game/money/MoneyManager.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Shelf.h"
#include "game/tuning/VariableClass.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Visual.h"
#include "game/player/CharacterPose.h"
#include "support/SmallShop.h"

namespace {

using engine::Vector3;
using testing_support::SmallShop;

constexpr float kDelay = 0.1f;       // DelayBetweenGoodsMove of every holder
constexpr float kClosingClip = 0.35f;  // the box template's closing state
constexpr float kFrame = SmallShop::kFrame;
constexpr float kSlack = kFrame * 0.5f;

struct Change {
    float t;
    int value;
};

struct BoxLog {
    engine::Ref<Game::Box> box;
    float created = -1, spawned = -1, packed = -1, closed = -1, handed = -1, atClient = -1, gone = -1;
    std::vector<Change> goods;
    bool closingPlayedWhenClosed = false;
};

struct ClientLog {
    Game::Client* client = nullptr;  // identity only
    float spawned = -1, reachedShelf = -1, toRegister = -1, atPayment = -1, paid = -1, left = -1;
    int wanted = 0;
    int shelfPoint = -1;          // index among the shelf's wait points
    std::string registerIcon;     // the bubble's icon once the goods are taken
    std::vector<std::string> bubble;  // the count text, each change
    std::vector<Change> carried;  // the carry stack's count, each change
    std::vector<float> money;     // a money item of this client's pool taken out
    float maxStep = 0, walked = 0;
    bool hadPath = false;
    Vector3 lastPosition{};
    bool wasActive = false, wasReached = false;
    std::vector<bool> moneyActive;
    // At ClientPaid.
    int moneyAtPaid = -1;
    bool exitTargetAtPaid = false, paymentFreedAtPaid = false, boxHeldAtPaid = false;
    // Payment point re-taken after the queue moved up.
    float reachedAgainFalse = -1, reachedAgainTrue = -1;
    BoxLog* box = nullptr;
};

// How the figures were drawn over the road, from the renderer's own placement and shadow.
struct FigureLog {
    int frames = 0, figures = 0;  // frames seen, figure-frames checked
    float worstScreenLean = 0;    // degrees from the screen's vertical
    float worstRawLean = 0;       // the same without the upright lean: the wide view alone
    float worstShadowOffset = 0;  // metres from the feet, on the floor
    float walkSwing = 0;          // the player's widest leg swing while walking, degrees
    float carryReach = 1;         // the lowest forward part of a carrying arm's direction (1: straight ahead)
    int carryFrames = 0;
    std::vector<std::string> unmodelled;  // figures drawn without a jointed model
};

struct RoadRun {
    FigureLog figures;
    std::vector<Change> stack, shelf, balance;
    std::vector<float> stationFull, shelfStocked;  // script marks
    std::vector<Game::Client*> paymentHolders;     // each change, nullptr when free
    std::vector<std::unique_ptr<ClientLog>> clients;
    std::vector<std::unique_ptr<BoxLog>> boxes;
    std::vector<std::pair<float, Game::Client*>> paid;
    float playerAtRegister = -1;
    int startBalance = 0;
    int price = 0;
    bool finished = false;
    float end = 0;
    std::string failure;
    std::unique_ptr<SmallShop> shop;  // last: destroyed first, before the logs its handlers fill

    // The log of the client's latest visit: a pooled shopper that left and comes back is a new one.
    ClientLog* Log(Game::Client* c) {
        for (auto l = clients.rbegin(); l != clients.rend(); ++l)
            if ((*l)->client == c) return l->get();
        return nullptr;
    }
    int Wanted() const {
        int n = 0;
        for (std::size_t i = 0; i < 2 && i < clients.size(); ++i) n += clients[i]->wanted;
        return n;
    }
};

void Note(std::vector<Change>& log, float t, int value) {
    if (log.empty() || log.back().value != value) log.push_back({t, value});
}

void ObserveMoney(ClientLog& log, float t) {
    const Game::MoneyGenerator* pool = log.client->_moneyGenerator.Get();
    if (!pool) return;
    log.moneyActive.resize(pool->Count(), false);
    for (std::size_t i = 0; i < pool->Count(); ++i) {
        const engine::GameObject* o = pool->At(i);
        const bool active = o && o->ActiveSelf();
        if (active && !log.moneyActive[i]) log.money.push_back(t);
        log.moneyActive[i] = active;
    }
}

// The parameter seeds the shared random source, which decides the shopping lists: seed 1 gives
// two clients wanting two mice each, seed 6 two then one, seed 7 one each.
class SellingRoad : public ::testing::TestWithParam<std::uint64_t> {
protected:
    static void TearDownTestSuite() {
        runs_.clear();
        run_ = nullptr;
    }
    void SetUp() override {
        auto& slot = runs_[GetParam()];
        if (!slot) {
            slot = std::make_unique<RoadRun>();
            Play(*slot, GetParam());
        }
        run_ = slot.get();
        ASSERT_TRUE(run_->finished) << "the road stopped: " << run_->failure << " at t=" << run_->end;
        ASSERT_GE(run_->clients.size(), 2u);
    }

    static ClientLog& First() { return *run_->clients[0]; }
    static ClientLog& Second() { return *run_->clients[1]; }

    static void Observe(RoadRun& r);
    static void Play(RoadRun& r, std::uint64_t seed);

    static inline std::map<std::uint64_t, std::unique_ptr<RoadRun>> runs_;
    static inline RoadRun* run_ = nullptr;
};

// Every figure standing upright on the screen: the line from its feet along its drawn up axis
// runs up the screen within a degree, and its shadow lies under its feet.
void ObserveFigures(SmallShop& shop, FigureLog& log) {
    const engine::Camera* camera = engine::Camera::Current(shop.scene);
    if (!camera) return;
    ++log.frames;
    std::vector<engine::UprightOnScreen*> figures;
    shop.scene.FindObjectsOfType(figures);
    auto screenLean = [&](const Vector3& feet, const Vector3& up) {
        const Vector3 a = camera->WorldToScreenPoint(feet), b = camera->WorldToScreenPoint(feet + up * 1.7f);
        return std::atan2(std::fabs(b.x - a.x), b.y - a.y) * 57.29578f;
    };
    for (engine::UprightOnScreen* figure : figures) {
        if (!figure->IsActiveAndEnabled()) continue;
        std::vector<engine::Visual*> visuals;
        figure->GetGameObject().GetComponentsInChildren(visuals);
        const engine::Visual* body = nullptr;
        for (const engine::Visual* v : visuals)
            if (v->model && v->model->Joint("Body") >= 0) body = v;
        if (!body) {
            log.unmodelled.push_back(figure->GetGameObject().Name());
            continue;
        }
        // Only what the screen shows: past the view's bottom edge, towards the point under the
        // camera, a line up the screen turns about.
        const Vector3 feet = figure->GetTransform().Position();
        const Vector3 seen = camera->WorldToViewportPoint(feet);
        if (seen.z <= 0 || seen.x < -0.1f || seen.x > 1.1f || seen.y < -0.1f || seen.y > 1.1f) continue;
        ++log.figures;
        const engine::Matrix4x4 drawn = engine::DrawnPlacement(*body, camera);
        const engine::Matrix4x4 raw = engine::DrawnPlacement(*body, nullptr);
        log.worstScreenLean = std::max(log.worstScreenLean, screenLean(drawn.MultiplyPoint3x4({}), drawn.MultiplyVector(Vector3::Up).Normalized()));
        log.worstRawLean = std::max(log.worstRawLean, screenLean(raw.MultiplyPoint3x4({}), raw.MultiplyVector(Vector3::Up).Normalized()));
        engine::BlobShadow shadow;
        if (engine::ShadowOf(*body, shadow))
            log.worstShadowOffset = std::max(log.worstShadowOffset, Vector3{shadow.centre.x - feet.x, 0, shadow.centre.z - feet.z}.Magnitude());
        if (figure->GetGameObject().GetComponent<Game::Player>()) {
            const auto* pose = figure->GetGameObject().GetComponent<Game::CharacterPose>();
            const auto state = pose ? pose->AppliedPose() : Game::CharacterPose::Pose::Idle;
            if (state == Game::CharacterPose::Pose::Walk)
                log.walkSwing = std::max(log.walkSwing, engine::Quaternion::Angle(engine::Quaternion::Identity, body->JointRotation(body->model->Joint("LegL"))));
            if (state == Game::CharacterPose::Pose::Carry || state == Game::CharacterPose::Pose::CarryWalk) {
                ++log.carryFrames;
                for (const char* arm : {"ArmL", "ArmR"})
                    log.carryReach = std::min(log.carryReach, (body->JointRotation(body->model->Joint(arm)) * Vector3::Down).z);
            }
        }
    }
}

void SellingRoad::Observe(RoadRun& r) {
    SmallShop& shop = *r.shop;
    const float t = shop.Now();
    ObserveFigures(shop, r.figures);
    Note(r.stack, t, shop.player->Inventory()->ItemsCount());
    Note(r.shelf, t, shop.shelf->GoodsCount());
    Note(r.balance, t, shop.money->moneyAmount);

    Game::Client* holder = shop.cashier->_paymentPoint->Model();
    if (r.paymentHolders.empty() || r.paymentHolders.back() != holder) r.paymentHolders.push_back(holder);

    for (Game::Client* c : shop.PooledClients()) {
        const bool active = c->GetGameObject().ActiveSelf();
        ClientLog* log = r.Log(c);
        if (!log || (active && log->left >= 0)) {
            if (!active) continue;
            r.clients.push_back(std::make_unique<ClientLog>());
            log = r.clients.back().get();
            log->client = c;
            log->spawned = t;
            log->lastPosition = c->GetTransform().Position();
        }
        if (!active) {
            if (log->wasActive && log->left < 0) log->left = t;
            log->wasActive = false;
            continue;
        }
        const Vector3 at = c->GetTransform().Position();
        if (log->wasActive) {
            const float step = (at - log->lastPosition).Magnitude();
            log->maxStep = std::max(log->maxStep, step);
            log->walked += step;
        }
        log->lastPosition = at;
        log->wasActive = true;
        if (const auto* agent = c->GetComponent<engine::NavMeshAgent>()) log->hadPath = log->hadPath || agent->HasPath();

        engine::Transform& root = c->GetTransform();
        const engine::Transform* shelfPart = root.Find("Bubble/ShelfBackground");
        if (shelfPart && shelfPart->GetGameObject().ActiveSelf()) {
            const std::string& text = root.Find("Bubble/ShelfBackground/Count")->GetGameObject().GetComponent<engine::Text>()->GetText();
            if (log->bubble.empty() || log->bubble.back() != text) log->bubble.push_back(text);
            // "counter/wanted"
            if (const auto slash = text.find('/'); slash != std::string::npos) log->wanted = std::stoi(text.substr(slash + 1));
        }
        Note(log->carried, t, c->Inventory()->ItemsCount());

        const Game::ClientMover* mover = c->GetComponent<Game::ClientMover>();
        const auto& waitPoints = shop.shelf->ClientTargetPoints();
        if (c->IsReachedTarget && !log->wasReached && log->reachedShelf < 0 && mover) {
            for (std::size_t i = 0; i < waitPoints.size(); ++i)
                if (waitPoints[i].Get() == mover->Point()) {
                    log->reachedShelf = t;
                    log->shelfPoint = int(i);
                }
        }
        if (log->toRegister < 0 && c->СurrentTarget.Get() == static_cast<Game::ITarget*>(shop.cashier.Get())) {
            log->toRegister = t;
            log->registerIcon = root.Find("Bubble/GoodsTakenBackground/GoodsTakenIcon")->GetGameObject().GetComponent<engine::Image>()->Sprite();
        }
        if (holder == c && log->atPayment < 0) log->atPayment = t;
        if (log->paid < 0 && holder == c && log->atPayment >= 0 && log->atPayment < t) {
            // Moved up to the payment point: arrival is reported again after the turn.
            if (!c->IsReachedTarget && log->reachedAgainFalse < 0) log->reachedAgainFalse = t;
            if (c->IsReachedTarget && log->reachedAgainFalse >= 0 && log->reachedAgainTrue < 0) log->reachedAgainTrue = t;
        }
        log->wasReached = c->IsReachedTarget;
        ObserveMoney(*log, t);
    }

    std::vector<Game::Box*> boxes;
    shop.scene.FindObjectsOfType(boxes);
    for (Game::Box* b : boxes) {
        const bool known = std::any_of(r.boxes.begin(), r.boxes.end(), [b](const auto& l) { return l->box.Get() == b; });
        if (known) continue;
        r.boxes.push_back(std::make_unique<BoxLog>());
        BoxLog* log = r.boxes.back().get();
        log->box = b;
        log->created = t;
        b->GoodsPacked.Subscribe([log, &shop] { log->packed = shop.Now(); });
        if (holder)
            if (ClientLog* c = r.Log(holder); c && !c->box) c->box = log;
    }
    for (auto& l : r.boxes) {
        Game::Box* b = l->box.Get();
        if (!b) {
            if (l->gone < 0) l->gone = t;
            continue;
        }
        Note(l->goods, t, b->GoodsCount());
        if (b->IsBoxSpawn && l->spawned < 0) l->spawned = t;
        if (b->IsBoxClose && l->closed < 0) {
            l->closed = t;
            const auto* animator = b->GetComponent<engine::Animator>();
            const auto state = animator->GetCurrentStateInfo(0);
            l->closingPlayedWhenClosed = state.IsName("Closing") || state.IsName("Closed");
        }
        const engine::Transform* parent = b->GetTransform().Parent();
        if (parent && parent->GetGameObject().Name() == "BoxPoint" && parent->Parent() &&
            parent->Parent()->GetGameObject().GetComponent<Game::Client>()) {
            if (l->handed < 0) l->handed = t;
            if (l->atClient < 0 && (b->GetTransform().Position() - parent->Position()).Magnitude() < 1e-3f) l->atClient = t;
        }
    }
}

// The player's script, one decision per frame, with a bound on each leg.
void SellingRoad::Play(RoadRun& r, std::uint64_t seed) {
    testing_support::SmallShopOptions options;
    options.seed = seed;
    r.shop = std::make_unique<SmallShop>(options);
    SmallShop& shop = *r.shop;
    shop.scene.Service<engine::Screen>().SetSize(1280, 720);  // the landscape window
    r.startBalance = -1;
    r.price = shop.options.mousePrice;

    shop.cashier->Entered.Subscribe([&r] {
        if (r.playerAtRegister < 0) r.playerAtRegister = r.shop->Now();
    });
    shop.cashier->ClientPaid.Subscribe([&r](Game::Client* c) {
        SmallShop& s = *r.shop;
        const float t = s.Now();
        r.paid.push_back({t, c});
        ClientLog* log = r.Log(c);
        if (!log) return;
        log->paid = t;
        ObserveMoney(*log, t);
        log->moneyAtPaid = int(log->money.size());
        log->exitTargetAtPaid = c->СurrentTarget.Get() == static_cast<Game::ITarget*>(s.spawner.Get());
        log->paymentFreedAtPaid = s.cashier->_paymentPoint->Model() != c;
        log->boxHeldAtPaid = c->Inventory()->HeldBox() != nullptr;
    });

    // Holds `goal` each frame until `done` or the bound; false (with a reason) on the bound.
    auto leg = [&](const char* what, float seconds, auto&& target, auto&& done) {
        const float until = shop.Now() + seconds;
        while (shop.Now() < until) {
            if (done()) return true;
            if (const Vector3* goal = target())
                shop.SteerTo(*goal);
            else
                shop.Release();
            shop.Step();
            Observe(r);
        }
        r.failure = what;
        r.end = shop.Now();
        return false;
    };
    const Vector3 stationSpot = shop.StationSpot(), shelfSpot = shop.ShelfSpot(), registerSpot = shop.RegisterSpot();
    Game::Inventory* stack = shop.player->Inventory();
    auto standAt = [](const Vector3& v) { return [&v] { return &v; }; };
    auto nowhere = [] { return static_cast<const Vector3*>(nullptr); };

    shop.Step();
    Observe(r);
    r.startBalance = shop.money->moneyAmount;

    // Two trips: enough for two clients of up to two mice each.
    for (int trip = 0; trip < 2; ++trip) {
        if (!leg("filling the stack", 20, standAt(stationSpot), [&] { return stack->ItemsCount() >= stack->Capacity(); })) return;
        r.stationFull.push_back(shop.Now());
        if (!leg("stocking the shelf", 20, standAt(shelfSpot), [&] { return stack->ItemsCount() == 0; })) return;
        r.shelfStocked.push_back(shop.Now());
    }
    // Wait off the till until both clients queue, so that the second one has to move up.
    auto queued = [&](std::size_t i) {
        if (r.clients.size() <= i) return false;
        const ClientLog& c = *r.clients[i];
        for (const auto& p : shop.cashier->ClientTargetPoints())
            if (p->Model() == c.client && c.client->IsReachedTarget) return true;
        return false;
    };
    if (!leg("waiting for two queued clients", 40, nowhere, [&] { return queued(0) && queued(1); })) return;
    // Work the register until both have paid, the counter is empty and the money is in.
    auto served = [&] {
        if (r.paid.size() < 2 || shop.cashier->MoneyCount() > 0) return false;
        return shop.money->moneyAmount >= r.startBalance + Game::VariableClass::MoneyValue * r.price * r.Wanted();
    };
    if (!leg("serving at the register", 40, standAt(registerSpot), served)) return;
    // Stay a second more: nothing is credited twice.
    const float quiet = shop.Now() + 1;
    leg("settling", 1.01f, standAt(registerSpot), [&] { return shop.Now() >= quiet; });
    // The first two walk out while the player waits.
    auto bothLeft = [&] { return r.clients[0]->left >= 0 && r.clients[1]->left >= 0; };
    if (!leg("clients leaving", 30, standAt(registerSpot), bothLeft)) return;
    r.finished = true;
    r.end = shop.Now();
}

TEST_P(SellingRoad, StackFillsAtTheStationOneProductAtATime) {
    const auto& stack = run_->stack;
    const int capacity = Game::VariableClass::capacity;
    // 0 → 3, down to 0 at the shelf, 0 → 3 again, down to 0.
    std::vector<int> values;
    for (const auto& c : stack) values.push_back(c.value);
    std::vector<int> expected{0};
    for (int trip = 0; trip < 2; ++trip) {
        for (int i = 1; i <= capacity; ++i) expected.push_back(i);
        for (int i = capacity - 1; i >= 0; --i) expected.push_back(i);
    }
    EXPECT_EQ(values, expected);
    // Each product grows, then the station waits its interval before the next.
    const float interval = run_->shop->station->spawnInterval;
    for (std::size_t i = 1; i < stack.size(); ++i)
        if (stack[i].value > stack[i - 1].value && stack[i - 1].value > 0) {
            EXPECT_GE(stack[i].t - stack[i - 1].t, interval - kSlack) << "product " << stack[i].value;
        }
}

TEST_P(SellingRoad, ShelfTakesTheStackOneGoodsPerDelay) {
    const auto& shelf = run_->shelf;
    int stocked = 0;
    for (std::size_t i = 1; i < shelf.size(); ++i) {
        const int delta = shelf[i].value - shelf[i - 1].value;
        EXPECT_LE(std::abs(delta), 1) << "at t=" << shelf[i].t;
        if (delta > 0) ++stocked;
    }
    EXPECT_EQ(stocked, 2 * Game::VariableClass::capacity);
    // Fill steps of one trip come at least a delay apart.
    std::vector<float> fills;
    for (std::size_t i = 1; i < shelf.size(); ++i)
        if (shelf[i].value > shelf[i - 1].value) fills.push_back(shelf[i].t);
    for (std::size_t i = 1; i < fills.size(); ++i)
        if (fills[i] - fills[i - 1] < 1.0f) {
            EXPECT_GE(fills[i] - fills[i - 1], kDelay - kSlack);
        }
    // Whatever went on the shelf went to a client (a third one may have come meanwhile) or is
    // still there.
    int taken = 0;
    for (const auto& c : run_->clients) {
        int most = 0;
        for (const auto& v : c->carried) most = std::max(most, v.value);
        taken += most;
    }
    EXPECT_EQ(run_->shop->shelf->GoodsCount() + taken, stocked);
}

TEST_P(SellingRoad, ClientsWalkTheNavigationMeshToAFreeWaitPoint) {
    const float speed = run_->shop->options.clientSpeed;
    for (ClientLog* c : {&First(), &Second()}) {
        SCOPED_TRACE(c->client->GetGameObject().Name());
        EXPECT_TRUE(c->hadPath);
        // Walked, never jumped: no frame moves further than the agent's speed allows.
        EXPECT_LE(c->maxStep, speed * kFrame * 1.25f);
        EXPECT_GT(c->walked, 8.0f);
        ASSERT_GE(c->reachedShelf, 0);
        EXPECT_GE(c->shelfPoint, 0);
        EXPECT_GT(c->reachedShelf - c->spawned, 8.0f / speed);
    }
    EXPECT_NEAR(Second().spawned - First().spawned, run_->shop->options.secondsBetweenSpawn, 2 * kFrame);
    // Two clients at the shelf at once take different points.
    if (Second().reachedShelf < First().toRegister) {
        EXPECT_NE(First().shelfPoint, Second().shelfPoint);
    }
}

TEST_P(SellingRoad, ClientTakesItsGoodsOneAtATimeWithTheBubbleCounting) {
    for (ClientLog* c : {&First(), &Second()}) {
        SCOPED_TRACE(c->client->GetGameObject().Name());
        ASSERT_GE(c->wanted, 1);
        ASSERT_LE(c->wanted, run_->shop->options.maxNumberOfOneGoods);
        // "0/n", "1/n" ... up to n-1: after the last goods the bubble turns to the register.
        std::vector<std::string> expected;
        for (int i = 0; i < c->wanted; ++i) expected.push_back(std::to_string(i) + "/" + std::to_string(c->wanted));
        EXPECT_EQ(c->bubble, expected);
        EXPECT_EQ(c->registerIcon, run_->shop->cashier->Icon());
        // The stack grows one by one at the shelf, after arrival, a delay apart.
        std::vector<float> takes;
        for (std::size_t i = 1; i < c->carried.size(); ++i) {
            if (c->carried[i].value <= c->carried[i - 1].value) break;
            EXPECT_EQ(c->carried[i].value, c->carried[i - 1].value + 1);
            takes.push_back(c->carried[i].t);
        }
        ASSERT_EQ(int(takes.size()), c->wanted);
        EXPECT_GE(takes.front(), c->reachedShelf);
        for (std::size_t i = 1; i < takes.size(); ++i) EXPECT_GE(takes[i] - takes[i - 1], kDelay - kSlack);
        // Sent on to the register right after the last goods, without the delay.
        EXPECT_LE(c->toRegister - takes.back(), 2 * kFrame);
    }
}

TEST_P(SellingRoad, RegisterPacksOnlyWhileThePlayerStandsThere) {
    ClientLog& c = First();
    ASSERT_GE(run_->playerAtRegister, 0);
    // The first client waited at the payment point for the player.
    EXPECT_LT(c.atPayment, run_->playerAtRegister);
    ASSERT_NE(c.box, nullptr);
    const BoxLog& box = *c.box;
    EXPECT_LE(box.created, run_->playerAtRegister);
    std::vector<float> packs;
    for (std::size_t i = 1; i < box.goods.size(); ++i) {
        EXPECT_EQ(box.goods[i].value, box.goods[i - 1].value + 1);
        packs.push_back(box.goods[i].t);
    }
    ASSERT_EQ(int(packs.size()), c.wanted);
    EXPECT_GE(packs.front(), run_->playerAtRegister);
    EXPECT_GE(packs.front(), box.spawned);
    for (std::size_t i = 1; i < packs.size(); ++i) EXPECT_GE(packs[i] - packs[i - 1], kDelay - kSlack);
    // The client's stack empties as the box fills.
    EXPECT_EQ(c.carried.back().value, 0);
}

TEST_P(SellingRoad, BoxClosesAtTheEndOfItsClipAndFliesToTheClient) {
    for (ClientLog* c : {&First(), &Second()}) {
        SCOPED_TRACE(c->client->GetGameObject().Name());
        ASSERT_NE(c->box, nullptr);
        const BoxLog& box = *c->box;
        ASSERT_GE(box.packed, 0);
        EXPECT_GE(box.packed, box.goods.back().t);
        ASSERT_GE(box.closed, 0);
        EXPECT_TRUE(box.closingPlayedWhenClosed);
        EXPECT_GE(box.closed - box.packed, kClosingClip - kSlack);
        EXPECT_LE(box.closed - box.packed, kClosingClip + 0.25f);
        ASSERT_GE(box.handed, 0);
        EXPECT_LE(box.handed - box.closed, 2 * kFrame);
        ASSERT_GE(box.atClient, 0);
        EXPECT_LE(box.atClient - box.handed, 0.3f + 3 * kFrame);
        EXPECT_TRUE(c->boxHeldAtPaid);
        // Destroyed with the client's stack at the exit.
        ASSERT_GE(box.gone, 0);
        EXPECT_GE(box.gone, c->paid);
        EXPECT_NEAR(box.gone, c->left, kFrame + kSlack);
    }
}

TEST_P(SellingRoad, PaymentIsOneMoneyItemPerUnitOfPriceThenClientPaid) {
    ASSERT_EQ(run_->paid.size(), 2u);
    EXPECT_EQ(run_->paid[0].second, First().client);
    EXPECT_EQ(run_->paid[1].second, Second().client);
    for (ClientLog* c : {&First(), &Second()}) {
        SCOPED_TRACE(c->client->GetGameObject().Name());
        const int items = run_->price * c->wanted;
        EXPECT_EQ(c->moneyAtPaid, items);
        EXPECT_EQ(int(c->money.size()), items);  // and none after
        ASSERT_FALSE(c->money.empty());
        EXPECT_GE(c->money.front(), c->box->handed);
        for (std::size_t i = 1; i < c->money.size(); ++i) EXPECT_GE(c->money[i] - c->money[i - 1], kDelay - kSlack);
        // The store controller sent the client to the exit inside ClientPaid, freeing the point.
        EXPECT_TRUE(c->exitTargetAtPaid);
        EXPECT_TRUE(c->paymentFreedAtPaid);
    }
}

TEST_P(SellingRoad, QueueMovesUpAfterThePayment) {
    // Payment point: the first client, then the second, handed over within the payment's step
    // (it was free inside ClientPaid, see above).
    const auto& h = run_->paymentHolders;
    auto first = std::find(h.begin(), h.end(), First().client);
    ASSERT_NE(first, h.end());
    ASSERT_NE(first + 1, h.end());
    EXPECT_EQ(*(first + 1), Second().client);
    // The second moved up within the frame of the payment and reported arrival after turning.
    EXPECT_GE(Second().atPayment, First().paid);
    EXPECT_LE(Second().atPayment - First().paid, kFrame + kSlack);
    ASSERT_GE(Second().reachedAgainFalse, 0);
    ASSERT_GE(Second().reachedAgainTrue, 0);
    EXPECT_GE(Second().reachedAgainTrue - Second().atPayment, run_->shop->options.rotationDuration - kSlack);
    EXPECT_GT(Second().paid, Second().reachedAgainTrue);
}

TEST_P(SellingRoad, PaidClientsWalkOutAndReturnToThePool) {
    for (ClientLog* c : {&First(), &Second()}) {
        SCOPED_TRACE(c->client->GetGameObject().Name());
        ASSERT_GE(c->left, 0);
        // Walked to an exit point (a few metres away), did not vanish at the till.
        EXPECT_GT(c->left - c->paid, 3.0f / run_->shop->options.clientSpeed);
    }
    // Back in the pool: both copies were free again, so the spawner may hand them out anew.
    EXPECT_LT(First().left, Second().left);
}

TEST_P(SellingRoad, CounterMoneyReachesThePlayerAndTheBalance) {
    const int value = Game::VariableClass::MoneyValue;
    const auto& b = run_->balance;
    ASSERT_FALSE(b.empty());
    int credits = 0;
    for (std::size_t i = 1; i < b.size(); ++i) {
        EXPECT_EQ(b[i].value - b[i - 1].value, value) << "at t=" << b[i].t;
        EXPECT_GE(b[i].t, run_->playerAtRegister);
        ++credits;
    }
    EXPECT_EQ(credits, run_->price * run_->Wanted());
    EXPECT_EQ(run_->shop->money->moneyAmount, run_->startBalance + value * run_->price * run_->Wanted());
    EXPECT_EQ(run_->shop->cashier->MoneyCount(), 0);
    // Saved at once.
    EXPECT_EQ(run_->shop->store.Store().GetInt(Game::MoneyManager::kMoneyKey, -1), run_->shop->money->moneyAmount);
}

TEST_P(SellingRoad, FiguresStandUpOnTheScreenWithTheirShadowUnderTheirFeet) {
    const FigureLog& f = run_->figures;
    EXPECT_TRUE(f.unmodelled.empty()) << f.unmodelled.front();
    ASSERT_GT(f.frames, 600);
    EXPECT_GE(f.figures, f.frames);  // the player on every frame, shoppers on many
    EXPECT_LE(f.worstScreenLean, 1.0f) << "the wide view alone leans them " << f.worstRawLean << " degrees";
    EXPECT_LE(f.worstShadowOffset, 0.02f);
    // The road takes figures to the screen's sides, where the wide view alone lays them down.
    EXPECT_GT(f.worstRawLean, 10.0f);
}

TEST_P(SellingRoad, PlayerSwingsItsLegsWalkingAndHoldsItsArmsForwardCarrying) {
    const FigureLog& f = run_->figures;
    EXPECT_GT(f.walkSwing, 15.0f);
    ASSERT_GT(f.carryFrames, 0);
    EXPECT_GT(f.carryReach, 0.7f);  // both arms reach well forward under the stack, every frame
}

INSTANTIATE_TEST_SUITE_P(ShoppingLists, SellingRoad, ::testing::Values(1u, 6u, 7u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
