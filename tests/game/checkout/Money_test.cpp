// Money items: the pool that sends them out and takes them back, the flight of a received item
// to a carrier, the carriers' money operations and panels, and the wallet with its label.
#include <gtest/gtest.h>

#include <functional>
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
#include "engine/ui/Text.h"
#include "game/checkout/AmountView.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/carriers/StaffCarriers.h"
#include "game/carriers/Wallet.h"
#include "game/checkout/WalletSetup.h"
#include "game/goods/Item.h"

using namespace Game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

// Runs calls inside the next frame, where the game makes them (frame ticks come before the
// frame's tweens and async continuations, as the register's and the pay zone's jobs do).
class InFrame : public engine::Component {
public:
    std::vector<std::function<void()>> calls;
    void Update() override {
        // The list is taken out before it is run, so a call that queues another one leaves this
        // loop intact and the new call waits for the next frame.
        auto now = std::move(calls);
        // A moved-from vector is valid but its content is unspecified, so it is emptied
        // explicitly.
        calls.clear();
        for (auto& call : now) call();
    }
};

// Turned about another axis than the spawn point in MakePool(), so a test can tell which of the
// two rotations an item took.
const Quaternion kTemplateRotation = Quaternion::Euler({0, 90, 0});

// Provides money pools and two ways of advancing time: Run() just steps, while Next() makes a call
// from within a frame. The latter matters where the timing of a flight depends on the call being
// made during the frame's ticks.
struct MoneyTest : ::testing::Test {
    engine::Scene scene;
    std::shared_ptr<const engine::Template> moneyTemplate = std::make_shared<engine::Template>("Money", [](GameObject& root) {
        root.SetTag("Money");
        root.GetTransform().SetLocalRotation(kTemplateRotation);
        root.AddComponent<Money>();
    });

    // A pool on its own object, its spawn point at `spawnAt`, rotated unlike the template.
    MoneyGenerator& MakePool(int capacity, const Vector3& spawnAt = {1, 2, 3}, float addedDuration = 0.3f) {
        MoneyGenerator* pool = nullptr;
        // The pool fills itself when it is enabled, and Load delays that until the lambda is done.
        // Template, capacity and container therefore have to be set in here.
        scene.Load([&](engine::Scene& s) {
            GameObject& container = s.CreateObject("Container");
            GameObject& spawn = s.CreateObject("Spawn");
            spawn.GetTransform().SetPosition(spawnAt);
            spawn.GetTransform().SetRotation(Quaternion::Euler({30, 0, 0}));
            pool = &s.CreateObject("Pool").AddComponent<MoneyGenerator>();
            pool->_template = moneyTemplate;
            pool->_capacityOfEveryTemplate = capacity;
            pool->_container = &container;
            pool->_spawnPoint = &spawn.GetTransform();
            // A flight to a target takes 0.2 s, or ten frames; addedDuration is the separate time
            // of a flight to a carrier.
            pool->_mover._duration = 0.2f;
            pool->_addedMoneyDuration = addedDuration;
        });
        return *pool;
    }
    static int Active(const MoneyGenerator& pool) {
        int n = 0;
        for (std::size_t i = 0; i < pool.Count(); ++i) n += pool.At(i)->ActiveSelf() ? 1 : 0;
        return n;
    }
    InFrame* inFrame = nullptr;
    // Makes `call` inside one frame of kDt.
    void Next(std::function<void()> call) {
        // Created on first use and kept for the rest of the test.
        if (!inFrame) inFrame = &scene.CreateObject("InFrame").AddComponent<InFrame>();
        inFrame->calls.push_back(std::move(call));
        // The call has run by the time this returns, so lambdas may capture the caller's locals by
        // reference.
        scene.Step(kDt);
    }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
};

}  // namespace

TEST_F(MoneyTest, EveryEnablingAddsAnotherSetOfInactiveItems) {
    MoneyGenerator& pool = MakePool(3);
    ASSERT_EQ(pool.Count(), 3u);
    // Enabling the component and activating its object both count as enabling. Each adds a full
    // set of 3 to the items already there, giving 6 and then 9.
    pool.SetEnabled(false);
    pool.SetEnabled(true);
    EXPECT_EQ(pool.Count(), 6u);
    pool.GetGameObject().SetActive(false);
    pool.GetGameObject().SetActive(true);
    EXPECT_EQ(pool.Count(), 9u);
    for (std::size_t i = 0; i < pool.Count(); ++i) {
        EXPECT_FALSE(pool.At(i)->ActiveSelf());
        EXPECT_NE(pool.At(i)->GetComponent<Money>(), nullptr);
        EXPECT_EQ(&pool.At(i)->GetTransform().Parent()->GetGameObject(), pool._container.Get());
    }
}

TEST_F(MoneyTest, MoveToTargetSendsTheFirstFreeItemFromTheSpawnPoint) {
    MoneyGenerator& pool = MakePool(2);
    GameObject& target = scene.CreateObject("Target");
    const Vector3 to{5, 0, 5};
    GameObject& first = pool.MoveToTarget(&target.GetTransform(), to, false);
    EXPECT_EQ(&first, pool.At(0));
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.GetTransform().Parent(), &target.GetTransform());
    // The new parent does not move the item: it starts at the spawn point in world space.
    EXPECT_TRUE(Near(first.GetTransform().Position(), {1, 2, 3}));
    EXPECT_LT(Quaternion::Angle(first.GetTransform().Rotation(), kTemplateRotation), 0.01f) << "the template's rotation";
    EXPECT_FALSE(first.GetComponent<Money>()->IsPlaced());

    GameObject& second = pool.MoveToTarget(&target.GetTransform(), to, false);
    EXPECT_EQ(&second, pool.At(1));
    // Longer than the 0.2 s flight, so both items have landed and count as placed.
    Run(0.3f);
    EXPECT_TRUE(Near(first.GetTransform().Position(), to));
    EXPECT_TRUE(first.GetComponent<Money>()->IsPlaced());
    EXPECT_TRUE(first.ActiveSelf()) << "kept when not asked to give it back";

    // Both items are in use, although they have landed, so a third request is refused with an
    // error that names the item it could not find.
    try {
        pool.MoveToTarget(&target.GetTransform(), to, false);
        ADD_FAILURE() << "no free item";
    } catch (const engine::ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), "moneyObject");
    }
    EXPECT_EQ(Active(pool), 2);
}

TEST_F(MoneyTest, ArrivalGivesBackEveryItemStandingAtThatPlace) {
    MoneyGenerator& pool = MakePool(4);
    const Vector3 here{5, 0, 5};
    Next([&] {
        pool.MoveToTarget(nullptr, here, false);       // already going there, not to be given back
        pool.MoveToTarget(nullptr, {7, 0, 7}, false);  // elsewhere
    });
    Run(0.1f);
    // Sent about 0.1 s after the first two, so it lands while they already stand at their places.
    // Its own arrival triggers the giving back.
    Next([&] { pool.MoveToTarget(nullptr, here, true); });
    Run(0.1f);  // the first two have landed, the third is on its way
    EXPECT_EQ(Active(pool), 3);
    Run(0.1f);  // the third's wait is over
    // Item 0 goes although it was sent to be kept, because it stands where item 2 arrived. Item 1
    // stands elsewhere and stays.
    EXPECT_FALSE(pool.At(0)->ActiveSelf());
    EXPECT_TRUE(pool.At(1)->ActiveSelf());
    EXPECT_FALSE(pool.At(2)->ActiveSelf());
}

// The same flight for the player and each staff tier.
struct CarrierCase {
    const char* name;
    // Adds the carrier component to the given object and returns it as the common base, so one
    // test body serves all kinds.
    std::function<MoneyCarrier&(GameObject&)> add;
    friend void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.name; }
};

struct CarrierTest : MoneyTest, ::testing::WithParamInterface<CarrierCase> {
    GameObject* body = nullptr;
    MoneyCarrier* carrier = nullptr;
    MoneyGenerator* own = nullptr;

    void MakeCarrier(float addedDuration) {
        scene.Load([&](engine::Scene& s) {
            body = &s.CreateObject("Carrier");
            // A child of the body, so it moves along as the carrier walks.
            GameObject& spawn = s.CreateObject("Spawn", &body->GetTransform());
            spawn.GetTransform().SetLocalPosition({0, 1, 0});
            own = &s.CreateObject("OwnPool").AddComponent<MoneyGenerator>();
            own->_template = moneyTemplate;
            // Two items are enough: the removal test has its first one back before it sends two
            // more.
            own->_capacityOfEveryTemplate = 2;
            own->_spawnPoint = &spawn.GetTransform();
            own->_mover._duration = 0.2f;
            own->_addedMoneyDuration = addedDuration;
            carrier = &GetParam().add(*body);
            carrier->_moneySpawner = own;
        });
    }
    engine::Transform& Spawn() const { return *own->SpawnPoint(); }
};

TEST_P(CarrierTest, AReceivedItemFollowsTheWalkingSpawnPointAndIsGivenBackAtTheEnd) {
    constexpr float dt = 1.0f / 32;  // exact in binary, so the flight is exactly 8 frames
    MakeCarrier(0.25f);
    // The item comes from another pool than the carrier's own, as money from the register does.
    MoneyGenerator& counter = MakePool(1, {10, 0, 0});
    Money* money = counter.MoveToTarget(nullptr, {10, 0, 0}, false).GetComponent<Money>();
    scene.Step(dt);  // taken while it is still flying to the counter
    const Vector3 start = money->GetTransform().Position();

    carrier->AddMoney(money);  // as the register does it, inside a frame of `dt`
    EXPECT_EQ(money->GetTransform().Parent(), &Spawn());
    EXPECT_TRUE(Near(money->GetTransform().Position(), start)) << "the first step draws it at its start";
    int frames = 0;
    Vector3 lastSpawn, lastDrawn;
    while (frames < 100) {
        // The body moves before the step, so a flight aimed at the spawn point's earlier place
        // would miss the expected position in each frame.
        body->GetTransform().Translate({0, 0, 0.5f});  // walking
        scene.Step(dt);
        ++frames;
        // Leaves before recording, so lastDrawn and lastSpawn belong to frame 7, the last one in
        // which the item was visible.
        if (!money->GetGameObject().ActiveSelf()) break;
        lastSpawn = Spawn().Position();
        lastDrawn = money->GetTransform().Position();
        // Aimed at where the spawn point is now, not where it was.
        const Vector3 expected = start + (lastSpawn - start) * (float(frames) * dt / 0.25f);
        EXPECT_TRUE(Near(lastDrawn, expected, 1e-3f)) << "frame " << frames;
    }
    // 0.25 s at 1/32 s a frame is 8 frames. Frame 4, for example, is drawn at 4 / 32 / 0.25 = half
    // of the way.
    EXPECT_EQ(frames, 8);
    EXPECT_FALSE(money->GetGameObject().ActiveSelf());
    EXPECT_EQ(money->GetTransform().Parent(), &Spawn()) << "it stays under the spawn point";
    // The last drawn place falls one frame's share of the flight short of the spawn point.
    EXPECT_NEAR(Vector3::Distance(lastDrawn, lastSpawn), Vector3::Distance(start, lastSpawn) / 8, 1e-3f);
}

TEST_P(CarrierTest, WithNoFlightTimeTheItemIsGivenBackAtOnceWhereItIs) {
    MakeCarrier(0);
    MoneyGenerator& counter = MakePool(1, {10, 0, 0});
    Money* money = counter.MoveToTarget(nullptr, {10, 0, 0}, false).GetComponent<Money>();
    // Five of the flight's ten frames, so the item is in the air and its position matches neither
    // end.
    Run(0.1f);  // half way
    const Vector3 at = money->GetTransform().Position();
    carrier->AddMoney(money);
    // Checked without another step: a zero duration must finish within the call itself.
    EXPECT_FALSE(money->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Near(money->GetTransform().Position(), at));
}

TEST_P(CarrierTest, RemoveMoneySendsAnOwnItemThatIsFreedOnArrivalAndDisableAllFreesTheRest) {
    MakeCarrier(0.3f);
    GameObject& zone = scene.CreateObject("Zone");
    Next([&] { carrier->RemoveMoney(&zone.GetTransform(), {4, 0, 0}); });
    GameObject* sent = own->At(0);
    EXPECT_TRUE(sent->ActiveSelf());
    EXPECT_EQ(sent->GetTransform().Parent(), &Spawn()) << "the target is not used";
    // With the frame made by Next() this comes to 0.18 s, just short of the 0.2 s flight; the 0.04
    // s after it go past the end.
    Run(0.16f);
    EXPECT_TRUE(sent->ActiveSelf()) << "still flying";
    Run(0.04f);
    EXPECT_FALSE(sent->ActiveSelf()) << "given back on arrival";

    // These two are sent to be kept, so nothing but DisableAllMonies() could free them here.
    own->MoveToTarget(nullptr, {1, 0, 0}, false);
    own->MoveToTarget(nullptr, {2, 0, 0}, false);
    EXPECT_EQ(Active(*own), 2);
    carrier->DisableAllMonies();
    EXPECT_EQ(Active(*own), 0);
}

TEST_P(CarrierTest, AWalletGivenAtTheStartStaysEmpty) {
    MakeCarrier(0.3f);
    // Before the setup runs, a carrier has no wallet at all, and HaveMoney() must cope with that
    // and answer false.
    EXPECT_EQ(carrier->Wallet(), nullptr);
    EXPECT_FALSE(carrier->HaveMoney());
    GameObject& label = scene.CreateObject("Label");
    auto& text = label.AddComponent<engine::Text>("?");
    scene.Load([&](engine::Scene& s) {
        GameObject& o = s.CreateObject("WalletSetup");
        auto& view = o.AddComponent<AmountView>();
        view._text = &text;
        auto& setup = o.AddComponent<WalletSetup>();
        setup._havingWallet = carrier;
        setup._view = &view;
        // Not zero, so that the check below can tell a dropped starting amount from one that was
        // never given.
        setup._money = 50;
    });
    ASSERT_NE(carrier->Wallet(), nullptr);
    EXPECT_EQ(carrier->Wallet()->Money(), 0) << "the initial amount is not kept";
    EXPECT_FALSE(carrier->HaveMoney());
    // The label began as "?", so "0" shows that the view was refreshed when the wallet was
    // attached.
    EXPECT_EQ(text.GetText(), "0");

    MoneyGenerator& counter = MakePool(1, {10, 0, 0});
    // Receiving and paying move items about but leave the wallet's amount alone.
    Next([&] {
        carrier->AddMoney(counter.MoveToTarget(nullptr, {10, 0, 0}, false).GetComponent<Money>());
        carrier->RemoveMoney(nullptr, {4, 0, 0});
    });
    Run(0.5f);
    EXPECT_EQ(carrier->Wallet()->Money(), 0);
    EXPECT_EQ(text.GetText(), "0");
}

// The lambdas name their return type because a deduced one would drop the reference and return a
// copy of the component.
INSTANTIATE_TEST_SUITE_P(Carriers, CarrierTest,
                         ::testing::Values(CarrierCase{"Player", [](GameObject& o) -> MoneyCarrier& { return o.AddComponent<Player>(); }},
                                           CarrierCase{"Player1", [](GameObject& o) -> MoneyCarrier& { return o.AddComponent<Player1>(); }},
                                           CarrierCase{"Player2", [](GameObject& o) -> MoneyCarrier& { return o.AddComponent<Player2>(); }},
                                           CarrierCase{"Player3", [](GameObject& o) -> MoneyCarrier& { return o.AddComponent<Player3>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyTest, CarrierKindsAreToldApartByComponent) {
    GameObject& staff = scene.CreateObject("Staff");
    staff.AddComponent<Player1>();
    // The kinds are not found as one another, so code that looks for Player does not pick up staff
    // by mistake.
    EXPECT_EQ(staff.GetComponent<Player>(), nullptr);
    EXPECT_NE(staff.GetComponent<Player1>(), nullptr);
    EXPECT_EQ(staff.GetComponent<Player2>(), nullptr);
    GameObject& p = scene.CreateObject("Player");
    p.AddComponent<Player>();
    EXPECT_EQ(p.GetComponent<Player1>(), nullptr);
    EXPECT_EQ(p.GetComponent<Player3>(), nullptr);
}

// Walking into a stand opens its panel, for the player only; leaving closes nothing.
struct PanelCase {
    const char* name;
    const char* standTag;
    bool player;
    int opened;  // index into {upgrade, staff, order}; -1 for none
    friend void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
};
struct PanelTest : ::testing::Test, ::testing::WithParamInterface<PanelCase> {
    engine::Scene scene;
};

TEST_P(PanelTest, StandsOpenPanels) {
    const PanelCase& c = GetParam();
    std::vector<GameObject*> panels;
    // The order must match the index in PanelCase::opened: upgrade, staff, order.
    for (const char* name : {"Upgrade", "Hr", "Order"}) {
        panels.push_back(&scene.CreateObject(name));
        panels.back()->SetActive(false);
    }
    GameObject& walker = scene.CreateObject("Walker");
    walker.GetTransform().SetPosition({20, 0, 0});
    walker.AddComponent<engine::SphereCollider>().radius = 0.3f;
    if (c.player) {
        auto& player = walker.AddComponent<Player>();
        player.playerUpgradePanel = panels[0];
        player.staffUpgradePanel = panels[1];
        player.OrderPanel = panels[2];
    } else {
        walker.AddComponent<Player1>();
    }
    // Left at the origin, where its volume reaches 1 unit along each axis. The walker starts 20
    // units away.
    GameObject& stand = scene.CreateObject("Stand");
    stand.SetTag(c.standTag);
    auto& volume = stand.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};

    // Three steps: outside, inside, outside again. The first makes the next one a real entry.
    scene.Step(kDt);
    walker.GetTransform().SetPosition({0, 0, 0});
    scene.Step(kDt);
    walker.GetTransform().SetPosition({20, 0, 0});
    scene.Step(kDt);
    // Checked after the walker has left, so an open panel also shows that leaving did not close
    // it. An index of -1 matches no panel, so all three must be closed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panels[std::size_t(i)]->ActiveSelf(), i == c.opened) << i;
}

INSTANTIATE_TEST_SUITE_P(Stands, PanelTest,
                         ::testing::Values(PanelCase{"UpgradeByPlayer", "Upgrade", true, 0}, PanelCase{"HrByPlayer", "Hr", true, 1},
                                           PanelCase{"OrderByPlayer", "Order", true, 2},
                                           PanelCase{"OtherStand", "Spawner", true, -1},
                                           PanelCase{"UpgradeByStaff", "Upgrade", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WalletTest, TheAmountNeverChangesThroughItsOwnOperations) {
    // The starting amount is dropped: a new wallet holds 0 whatever it is given.
    Wallet wallet(100);
    EXPECT_EQ(wallet.Money(), 0);
    EXPECT_FALSE(wallet.HaveMoney());
    int changed = 0;
    wallet.MoneyChanged.Subscribe([&] { ++changed; });
    wallet.AddMoney();
    wallet.RemoveMoney();
    EXPECT_EQ(wallet.Money(), 0);
    EXPECT_EQ(changed, 0);
    // Assigning the amount directly is what changes it, in contrast to AddMoney() and
    // RemoveMoney() above.
    wallet.SetMoney(3);
    EXPECT_TRUE(wallet.HaveMoney());
}

TEST(WalletTest, TheLabelFollowsTheWalletOnlyWhileEnabled) {
    engine::Scene scene;
    GameObject& label = scene.CreateObject("Label");
    auto& text = label.AddComponent<engine::Text>("?");
    GameObject& carrierObject = scene.CreateObject("Player");
    auto& player = carrierObject.AddComponent<Player>();
    WalletSetup* setup = nullptr;
    scene.Load([&](engine::Scene& s) {
        GameObject& o = s.CreateObject("WalletSetup");
        auto& view = o.AddComponent<AmountView>();
        view._text = &text;
        setup = &o.AddComponent<WalletSetup>();
        setup->_havingWallet = &player;
        setup->_view = &view;
    });
    // The player gets its wallet from the setup as Load finishes, so it can be dereferenced from
    // here on.
    Wallet& wallet = *player.Wallet();
    EXPECT_EQ(setup->Model(), &wallet);
    EXPECT_EQ(setup->IHaveWallet(), &player);
    wallet.SetMoney(7);
    // The label redraws on this event, so the test raises it after setting the amount.
    wallet.MoneyChanged.Raise();
    EXPECT_EQ(text.GetText(), "7");
    setup->SetEnabled(false);
    wallet.SetMoney(-12);
    // A disabled setup does not pass the event on, so the label keeps the old 7 while the wallet
    // already holds -12.
    wallet.MoneyChanged.Raise();
    EXPECT_EQ(text.GetText(), "7");
    setup->SetEnabled(true);  // shows the amount at once
    EXPECT_EQ(text.GetText(), "-12");
}

TEST(WalletTest, SetupErrors) {
    engine::Scene scene;
    engine::LogCapture capture;
    GameObject& other = scene.CreateObject("NotACarrier");
    auto& notAHolder = other.AddComponent<engine::Text>();
    scene.Load([&](engine::Scene& s) {
        auto& setup = s.CreateObject("WalletSetup").AddComponent<WalletSetup>();
        // A text label is a component but no wallet holder, so the setup's conversion fails. The
        // error ends up in the log and does not escape from Load.
        setup._havingWallet = &notAHolder;
    });
    // The wording of a failed cast's message depends on the standard library, so either text is
    // accepted.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad_cast") || capture.Contains(engine::LogLevel::Error, "cast"));

    // Drops the setup's error, so the count below covers the view alone.
    capture.Clear();
    AmountView& view = scene.CreateObject("View").AddComponent<AmountView>();
    EXPECT_FALSE(view.IsEnabled()) << "disables itself without a label";
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
}
