// Interaction-area floor markers and the pay zone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/carriers/Player.h"
#include "game/carriers/Wallet.h"
#include "game/goods/Item.h"
#include "game/money/BuyZone.h"
#include "game/money/InteractionAreaAnimation.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;
const Vector3 kRest{1, 1, 1};
// Only x and z grow; the marker keeps its height.
const Vector3 kGrown{1.5f, 1, 1.5f};
const Vector3 kZoneAt{0, 0, 0};
const Vector3 kOutside{30, 0, 0};

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

// Tests call MakeZone and then, if they need one, MakePlayer. The pointers stay null until then,
// so WalkIn, WalkOut and ActiveMoney need MakePlayer first.
struct ZoneTest : ::testing::Test {
    engine::Scene scene;
    BuyZone* zone = nullptr;
    GameObject* marker = nullptr;
    InteractionAreaAnimation* animation = nullptr;
    Player* player = nullptr;
    MoneyGenerator* pool = nullptr;
    int entered = 0, exited = 0;

    std::shared_ptr<const engine::Template> moneyTemplate = std::make_shared<engine::Template>("Money", [](GameObject& root) {
        root.SetTag("Money");
        root.AddComponent<Money>();
    });

    // The animation is never given its area here; it has to find the BuyZone on its own object.
    // With withArea false, zone stays null and the enter and exit counters are not subscribed.
    void MakeZone(float duration, bool withArea = true) {
        scene.Load([&](engine::Scene& s) {
            GameObject& o = s.CreateObject("BuyZone");
            o.GetTransform().SetPosition(kZoneAt);
            auto& volume = o.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {2, 2, 2};
            if (withArea) zone = &o.AddComponent<BuyZone>();
            marker = &s.CreateObject("Marker", &o.GetTransform());
            marker->GetTransform().SetLocalScale(kRest);
            animation = &o.AddComponent<InteractionAreaAnimation>();
            animation->_scaliningObject = marker;
            animation->_targetScale = kGrown;
            animation->_duration = duration;
        });
        if (zone) {
            zone->Entered.Subscribe([this] { ++entered; });
            zone->Exited.Subscribe([this] { ++exited; });
        }
    }

    // The player starts outside, so an entry happens only when a test walks it in. The spawn point
    // is a child of the player and moves with it, while the pooled items go to a separate
    // container that does not.
    void MakePlayer(int poolSize = 5) {
        scene.Load([&](engine::Scene& s) {
            GameObject& o = s.CreateObject("Player");
            o.SetTag("Player");
            o.GetTransform().SetPosition(kOutside);
            o.AddComponent<engine::SphereCollider>().isTrigger = true;
            GameObject& spawn = s.CreateObject("MoneySpawn", &o.GetTransform());
            GameObject& container = s.CreateObject("MoneyContainer");
            pool = &s.CreateObject("PlayerMoney").AddComponent<MoneyGenerator>();
            pool->_template = moneyTemplate;
            pool->_capacityOfEveryTemplate = poolSize;
            pool->_container = &container;
            pool->_spawnPoint = &spawn.GetTransform();
            pool->_mover._duration = 0.1f;
            player = &o.AddComponent<Player>();
            player->_moneySpawner = pool;
        });
    }

    void WalkIn() { player->GetTransform().SetPosition(kZoneAt); }
    void WalkOut() { player->GetTransform().SetPosition(kOutside); }
    // Adding 0.5 rounds to the nearest whole step, so a quotient just under 5 for 0.1 s still runs
    // 5 steps.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
    // Free pool items are inactive, so the active ones are those in flight.
    int ActiveMoney() const {
        int n = 0;
        for (std::size_t i = 0; i < pool->Count(); ++i) n += pool->At(i)->ActiveSelf() ? 1 : 0;
        return n;
    }
    static std::shared_ptr<Wallet> Holding(int money) {
        auto wallet = std::make_shared<Wallet>(0);
        wallet->SetMoney(money);
        return wallet;
    }
};

// Marker ------------------------------------------------------------------------------------------

TEST_F(ZoneTest, MarkerGrowsWhileThePlayerStandsInTheZone) {
    MakeZone(0.2f);
    MakePlayer();
    // One step with the player still outside, so that walking in is a change the zone can notice.
    scene.Step(kDt);
    WalkIn();
    // Half of the 0.2 s growth, so the scale must lie strictly between resting and grown.
    Run(0.1f);
    const Vector3 halfway = marker->GetTransform().LocalScale();
    EXPECT_GT(halfway.x, kRest.x);
    EXPECT_LT(halfway.x, kGrown.x);
    Run(0.2f);
    EXPECT_TRUE(Near(marker->GetTransform().LocalScale(), kGrown));
    WalkOut();
    Run(0.3f);
    EXPECT_TRUE(Near(marker->GetTransform().LocalScale(), kRest));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

// The events are raised directly, without a player. Four tweens of 0.3 s start within four steps
// and overlap. The shrink must aim at the scale the marker had before the first growth; aiming at
// the scale found when a tween starts would leave it partly grown.
TEST_F(ZoneTest, QuickInAndOutTwiceEndsAtTheRestingScale) {
    MakeZone(0.3f);
    scene.Step(kDt);
    for (int i = 0; i < 2; ++i) {
        zone->Entered.Raise();
        scene.Step(kDt);
        zone->Exited.Raise();
        scene.Step(kDt);
    }
    Run(0.5f);
    EXPECT_TRUE(Near(marker->GetTransform().LocalScale(), kRest));
}

TEST_F(ZoneTest, LeavingDuringTheGrowthDoesNotCancelIt) {
    MakeZone(0.3f);
    scene.Step(kDt);
    zone->Entered.Raise();
    Run(0.1f);
    zone->Exited.Raise();
    // The growth started at 0 and ends at 0.3 s; the shrink started at 0.1 s and ends at 0.4 s.
    // This run reaches 0.6 s, past both.
    Run(0.5f);
    // Both tweens ran to their end; the later-started shrink ends last.
    EXPECT_TRUE(Near(marker->GetTransform().LocalScale(), kRest));
}

TEST_F(ZoneTest, ZeroOrNegativeDurationJumpsToTheTarget) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        engine::Scene s;
        GameObject& o = s.CreateObject("Area");
        auto& area = o.AddComponent<BuyZone>();
        GameObject& m = s.CreateObject("Marker");
        auto& anim = o.AddComponent<InteractionAreaAnimation>();
        anim._scaliningObject = &m;
        anim._targetScale = kGrown;
        anim._duration = duration;
        // A duration of -1 must read back as 0, the same as a duration of 0.
        EXPECT_EQ(anim.Duration(), 0.0f);
        area.Entered.Raise();
        s.Step(kDt);
        EXPECT_TRUE(Near(m.GetTransform().LocalScale(), kGrown));
    }
}

TEST_F(ZoneTest, MarkerWithoutAnAreaOrDisabledNeverAnimates) {
    MakeZone(0.0f, false);
    scene.Step(kDt);
    EXPECT_FALSE(animation->_area);
    Run(0.1f);
    EXPECT_TRUE(Near(marker->GetTransform().LocalScale(), kRest));

    engine::Scene s;
    GameObject& o = s.CreateObject("Area");
    auto& area = o.AddComponent<BuyZone>();
    GameObject& m = s.CreateObject("Marker");
    InteractionAreaAnimation* anim = nullptr;
    s.Load([&](engine::Scene&) {
        anim = &o.AddComponent<InteractionAreaAnimation>();
        anim->_scaliningObject = &m;
        anim->_targetScale = kGrown;
    });
    // Disabling must drop the subscription and enabling must restore it, so the same event is
    // raised once in each state.
    anim->SetEnabled(false);
    area.Entered.Raise();
    s.Step(kDt);
    EXPECT_TRUE(Near(m.GetTransform().LocalScale(), kRest)) << "unsubscribed when disabled";
    anim->SetEnabled(true);
    area.Entered.Raise();
    s.Step(kDt);
    EXPECT_TRUE(Near(m.GetTransform().LocalScale(), kGrown));
}

// Pay zone ----------------------------------------------------------------------------------------

struct PayCase {
    // The name becomes part of the test's name, so it may hold only letters and digits. A false
    // wallet flag means InitWallet is not called at all, which differs from a wallet holding 0.
    const char* name;
    bool zoneWallet;
    int zoneMoney;
    bool playerWallet;
    int playerMoney;
    float stay;  // seconds in the zone
    int sent;    // money items sent to the zone meanwhile
};

struct PayZoneTest : ZoneTest, ::testing::WithParamInterface<PayCase> {};

// Waits 0.2 s, then one item every 0.1 s while both wallets hold money.
TEST_P(PayZoneTest, PaysOnlyWhileBothWalletsHoldMoney) {
    const PayCase& c = GetParam();
    MakeZone(0.1f);
    MakePlayer(10);
    zone->_waitingTimeBeforePay = 0.2f;
    zone->_timeBetweenPay = 0.1f;
    pool->_mover._duration = 2.0f;  // sent items stay out while they are counted
    if (c.zoneWallet) zone->InitWallet(Holding(c.zoneMoney));
    if (c.playerWallet) player->InitWallet(Holding(c.playerMoney));
    scene.Step(kDt);
    WalkIn();
    // The entry is registered in this step, before the stay is timed.
    scene.Step(kDt);
    EXPECT_EQ(entered, 1);
    int sent = 0;
    // Counts the rise in active items at each step. A fall would only mean that items had landed,
    // so it adds nothing.
    for (int i = 0, n = int(c.stay / kDt + 0.5f); i < n; ++i) {
        const int before = ActiveMoney();
        scene.Step(kDt);
        sent += ActiveMoney() > before ? ActiveMoney() - before : 0;
    }
    WalkOut();
    // Outlasts the 2 s flight, so items sent just before leaving have landed as well.
    Run(2.5f);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(zone->_payForAreaJob.IsRunning()) << "stopped on leaving";
    EXPECT_EQ(ActiveMoney(), 0) << "sent items are freed when they land";
}

// With money on both sides payments fall at about 0.2, 0.3 and 0.4 s, so a stay of 0.45 s sends 3
// items and the one due at 0.5 s is never sent. A stay of 0.1 s ends inside the first wait. The 1
// s stays would be long enough to pay, so their 0 comes from the wallets alone.
INSTANTIATE_TEST_SUITE_P(Wallets, PayZoneTest,
                         ::testing::Values(PayCase{"NoZoneWallet", false, 0, true, 5, 1.0f, 0},
                                           PayCase{"EmptyZoneWalletAsInTheGame", true, 0, true, 5, 1.0f, 0},
                                           PayCase{"EmptyPlayerWallet", true, 5, true, 0, 1.0f, 0},
                                           PayCase{"PlayerWithoutWallet", true, 5, false, 0, 1.0f, 0},
                                           PayCase{"LeftBeforeTheFirstPayment", true, 5, true, 5, 0.1f, 0},
                                           PayCase{"BothHoldMoney", true, 5, true, 5, 0.45f, 3}),
                         [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

TEST_F(ZoneTest, SentItemsFlyToTheZone) {
    MakeZone(0.1f);
    MakePlayer(3);
    // A gap longer than the whole test keeps it to a single item.
    zone->_timeBetweenPay = 1.0f;
    zone->InitWallet(Holding(1));
    player->InitWallet(Holding(1));
    scene.Step(kDt);
    WalkIn();
    Run(0.1f);
    ASSERT_EQ(ActiveMoney(), 1);
    Run(0.04f);
    for (std::size_t i = 0; i < pool->Count(); ++i)
        if (pool->At(i)->ActiveSelf()) {
            EXPECT_TRUE(Near(pool->At(i)->GetTransform().Position(), kZoneAt, 0.01f));
        }
}

// The tag alone is not enough: this object has the player's tag and a trigger volume but no Player
// component, so neither event may be raised.
TEST_F(ZoneTest, AVolumeWithoutAPlayerIsIgnored) {
    MakeZone(0.1f);
    GameObject& tagged = scene.CreateObject("TaggedOnly");
    tagged.SetTag("Player");
    tagged.GetTransform().SetPosition(kOutside);
    tagged.AddComponent<engine::SphereCollider>().isTrigger = true;
    scene.Step(kDt);
    tagged.GetTransform().SetPosition(kZoneAt);
    Run(0.1f);
    tagged.GetTransform().SetPosition(kOutside);
    Run(0.1f);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(exited, 0);
}

TEST_F(ZoneTest, SpawnItemHolderFreesThePlayersMoneyAndRemovesTheZone) {
    MakeZone(0.1f);
    MakePlayer(3);
    scene.Step(kDt);
    // Two items are sent by hand towards a point away from the zone. No step runs before the
    // count, so both are still in flight.
    pool->MoveToTarget(pool->SpawnPoint(), {5, 0, 5}, false);
    pool->MoveToTarget(pool->SpawnPoint(), {5, 0, 5}, false);
    ASSERT_EQ(ActiveMoney(), 2);
    // The Ref turns false once the object is destroyed, which the raw zone pointer cannot show.
    engine::Ref<GameObject> zoneObject(&zone->GetGameObject());
    zone->SpawnItemHolder(*player);
    // The items must be freed within the call itself, while the zone object is only checked after
    // the next step. From then on zone, marker and animation must not be used.
    EXPECT_EQ(ActiveMoney(), 0);
    scene.Step(kDt);
    EXPECT_FALSE(zoneObject);
}

}  // namespace
