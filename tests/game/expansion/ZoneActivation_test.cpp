// Buying a store zone with the money balance: the payment 15 a frame, the opening, and the
// opened state kept across restarts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "game/expansion/ZoneActivation.h"
#include "game/expansion/ZoneProgressView.h"
#include "game/goods/GoodsHolder.h"
#include "game/money/MoneyManager.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Plays whole sessions of buying a zone, with a manager, a player and one or more zones, on a
// store that lives longer than any session. A test seeds the balance, builds a session, walks the
// player in and steps frame by frame. The entry is reported in one frame, payments begin in the
// next, and the zone opens once the price is paid. The open state is stored when the payment
// starts, so restart tests destroy the session, reopen the store and build a second session to see
// what comes back. Frame counts are part of the expectations: 50 takes four payment frames and 90
// takes six.
constexpr float kDt = 0.02f;  // one physics step per frame
const Vector3 kZoneAt{0, 0, 0};
const Vector3 kOutside{30, 0, 0};
const Vector3 kSpawnAt{3, 1, 4};

// A holder standing on the zone, as a shelf would.
class TestHolder : public GoodsHolder {
public:
    // The holder takes no goods and moves none. It only has to be found on the zone's object and
    // handed on when the zone reports its opening.
    bool TryAddGoods(Goods*) override { return false; }
    bool IsFull() const override { return false; }
    void SetGoodsPosition(Goods&) override {}
    void Move(Goods&, const Vector3&) override {}
};

// Empty marker types, one for each effect template, so a test can count the copies of each in the
// scene by type.
struct EffectKind : engine::Component {};
struct ConfettiKind : engine::Component {};

// The scene owns the objects behind these pointers, so they are valid only as long as the session.
// The list keeps what each opening event passed, including null when the zone has no holder.
struct Zone {
    ZoneActivation* zone = nullptr;
    engine::Text* price = nullptr;
    GameObject* on1 = nullptr;
    GameObject* on2 = nullptr;
    GameObject* off = nullptr;
    GameObject* audio = nullptr;
    std::vector<GoodsHolder*> spawned;
};

struct ZoneOptions {
    int price = 50;
    // The zone's stored state is keyed by this name plus _active, here BuyArea_active. Two zones
    // given the same name therefore share one stored state.
    std::string deactiveName = "BuyArea";
    bool holder = true;
    bool effect = true;
    bool confetti = true;
    bool deactivateSelf = false;  // the switched-off object is the zone's own object
    Vector3 at = kZoneAt;
};

// One play session on the shared store file: a manager, a player and the zones.
struct Session {
    engine::Scene scene;
    MoneyManager* manager = nullptr;
    GameObject* player = nullptr;
    std::vector<std::unique_ptr<Zone>> zones;

    // Initializers of members run before the constructor body, so both templates exist by the time
    // the load callback hands them to the zones.
    std::shared_ptr<const engine::Template> effect = std::make_shared<engine::Template>("OpenEffect", [](GameObject& root) {
        root.AddComponent<EffectKind>();
        // The effect plays once for a second and then stops, which lets a test tell an effect that
        // has finished from one that was removed.
        root.AddComponent<engine::ParticleEffect>(engine::ParticleSettings{.duration = 1, .looping = false});
    });
    std::shared_ptr<const engine::Template> confetti = std::make_shared<engine::Template>("Confetti", [](GameObject& root) {
        root.AddComponent<ConfettiKind>();
        root.AddComponent<engine::ParticleEffect>(engine::ParticleSettings{.duration = 1, .looping = false});
    });

    explicit Session(const std::vector<ZoneOptions>& options) {
        scene.Load([&](engine::Scene& s) {
            manager = &s.CreateObject("MoneyManager").AddComponent<MoneyManager>();
            manager->moneyText = &s.CreateObject("MoneyText").AddComponent<engine::Text>();
            int n = 0;
            for (const ZoneOptions& o : options) {
                auto z = std::make_unique<Zone>();
                // The zone's position in the list ends up in the object names, and through them in
                // the stored keys: the first zone uses Shelf0_active and Station0_active2.
                const std::string tag = std::to_string(n++);
                GameObject& root = s.CreateObject("Zone" + tag);
                root.GetTransform().SetPosition(o.at);
                auto& volume = root.AddComponent<engine::BoxCollider>();
                volume.isTrigger = true;
                volume.size = {2, 2, 2};
                if (o.holder) root.AddComponent<TestHolder>();
                z->zone = &root.AddComponent<ZoneActivation>();
                z->price = &s.CreateObject("Price" + tag).AddComponent<engine::Text>();
                z->on1 = &s.CreateObject("Shelf" + tag);
                z->on2 = &s.CreateObject("Station" + tag);
                z->on1->SetActive(false);
                z->on2->SetActive(false);
                if (o.deactivateSelf) {
                    z->off = &root;
                    // The root takes over the configured name so that the stored key is the same
                    // whether the zone switches off itself or a separate object.
                    root.SetName(o.deactiveName);
                } else {
                    z->off = &s.CreateObject(o.deactiveName);
                }
                z->audio = &s.CreateObject("Sound" + tag);
                z->audio->SetActive(false);
                GameObject& point = s.CreateObject("SpawnPoint" + tag);
                point.GetTransform().SetPosition(kSpawnAt);
                ZoneActivation& zone = *z->zone;
                zone.moneyManager = manager;
                zone.priceText = z->price;
                zone.areaPrice = o.price;
                zone.interactableObject = z->on1;
                zone.interactableObject2 = z->on2;
                zone.DeactiveObject = z->off;
                if (o.effect) zone.openEffectPrefab = effect;
                if (o.confetti) zone.openEffectPrefabConfetti = confetti;
                zone.Audio = z->audio;
                zone.spawnPoint = &point.GetTransform();
                // The callback outlives this loop pass, so it must not capture the local
                // unique_ptr. The plain pointer stays good after the move and when the vector
                // grows, because the Zone itself does not move in memory.
                Zone* raw = z.get();
                // Subscribed before the first step, so an event raised while a stored zone is
                // being restored would be recorded too. The restart tests rely on this when they
                // expect an empty list.
                zone.Spawned.Subscribe([raw](GoodsHolder* h) { raw->spawned.push_back(h); });
                zones.push_back(std::move(z));
            }
            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->GetTransform().SetPosition(kOutside);
            player->AddComponent<engine::SphereCollider>().isTrigger = true;
        });
        // Lets the manager read its balance and the zones restore their stored state before a test
        // looks at them.
        scene.Step(kDt);
    }

    // An index past the last zone throws, so a wrong one fails the test instead of reading other
    // memory.
    Zone& Z(std::size_t i = 0) { return *zones.at(i); }
    // Only sets the position. Nothing notices the move until the next step, so a test that counts
    // frames has to add that step itself or use Enter.
    void WalkTo(const Vector3& at) { player->GetTransform().SetPosition(at); }
    // In, and through the physics step that reports the entry; buying waits for the stays.
    void Enter(const Vector3& at = kZoneAt) {
        WalkTo(at);
        scene.Step(kDt);
    }
    void Run(float seconds) {
        // Rounds to the nearest whole number of frames, so a float quotient just below an integer
        // does not lose one.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        scene.FindObjectsOfType(out);
        return out;
    }
};

struct ZoneTest : ::testing::Test {
    testing_support::TempStore store;
    // Has to come before the session is built, because the manager loads its balance at start and
    // from then on overwrites the stored one each frame.
    void SetBalance(int money) { store.Store().SetInt("Money", money); }
    // Kills the session and opens the store file as the kill left it.
    void Restart(std::unique_ptr<Session>& session) {
        // The session is destroyed inside the store's own call, so the store can control what the
        // teardown leaves in the file. The pointer is null afterwards and needs a new session
        // before it is used again.
        store.ReopenAsKilled([&] { session.reset(); });
    }
};

// Payment ----------------------------------------------------------------------------------------

struct PayCase {
    const char* name;
    int balance;
    int price;
    std::vector<int> balances;  // after each frame in the zone
    // Given separately because the label does not end at $0 in every case: a negative price stays
    // on it.
    const char* priceLabel;
};

struct PaymentTest : ZoneTest, ::testing::WithParamInterface<PayCase> {};

// Each frame takes 15 or whatever is still owed, if that is less. For 100 and a price of 90 the
// balances are 85, 70, 55, 40, 25 and 10; for 20 and a price of 7 a single frame leaves 13.
TEST_P(PaymentTest, TakesFifteenAFrameAndTheRestLast) {
    const PayCase& c = GetParam();
    SetBalance(c.balance);
    ZoneOptions options;
    options.price = c.price;
    Session s({options});
    EXPECT_EQ(s.Z().price->GetText(), "$" + std::to_string(c.price));
    // Uses up the frame that reports the entry, so the first recorded balance belongs to the first
    // payment.
    s.Enter();
    EXPECT_EQ(s.manager->moneyAmount, c.balance) << "entering alone buys nothing";
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.balances.size(); ++i) {
        s.scene.Step(kDt);
        seen.push_back(s.manager->moneyAmount);
        EXPECT_TRUE(s.Z().spawned.empty() || i + 1 == c.balances.size()) << "not before the last step";
    }
    EXPECT_EQ(seen, c.balances);
    // Ten more frames give the opening time to happen and would show any payment beyond the price.
    s.Run(0.2f);
    EXPECT_EQ(s.manager->moneyAmount, c.balances.back()) << "nothing more taken";
    EXPECT_EQ(s.Z().price->GetText(), c.priceLabel);
    EXPECT_EQ(s.Z().spawned.size(), 1u);
    // With -1 as the default, a missing key cannot pass for the balance of 0 expected in two
    // cases.
    EXPECT_EQ(store.Store().GetInt("Money", -1), c.balances.back());
    EXPECT_EQ(s.manager->moneyText->GetText(), MoneyManager::FormatMoney(c.balances.back()));
}

// The badge's ring shows the paid share frame by frame, full once paid; a free zone reads as paid.
TEST_F(ZoneTest, TheRingFillsWithThePaidShare) {
    // The first argument is the price still to pay, the second the full price. With 90 of 90 left
    // the share is 0; 120 left of 90 would come out negative and is held at 0; a full price of 0
    // gives 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(ZoneProgressView::PaidShare(0, 0), 1);
    EXPECT_FLOAT_EQ(ZoneProgressView::PaidShare(90, 90), 0);
    EXPECT_FLOAT_EQ(ZoneProgressView::PaidShare(120, 90), 0);
    SetBalance(100);
    ZoneOptions options;
    options.price = 90;
    Session s({options});
    GameObject& badge = s.scene.CreateObject("Badge");
    auto& ring = badge.AddComponent<engine::Image>("ring");
    auto& view = badge.AddComponent<ZoneProgressView>();
    view._zone = s.Z().zone;
    view._ring = &ring;
    view._fullPrice = 90;
    // One frame lets the newly added view read the unpaid zone and set the ring to empty.
    s.scene.Step(kDt);
    EXPECT_FLOAT_EQ(ring.FillAmount(), 0);
    s.Enter();
    std::vector<float> fills;
    for (int i = 0; i < 6; ++i) {
        s.scene.Step(kDt);
        fills.push_back(ring.FillAmount());
    }
    // Paid 15 a frame; the view reads the zone in the frame after each payment at the latest.
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    // Two payments make 30 of 90, so the ring shows a third, or a sixth if the view still lags by
    // a frame. The first entry could still be 0 for the same reason and is not checked for being
    // filled.
    EXPECT_GT(fills[1], 0) << "part paid shows part filled";
    EXPECT_LT(fills[1], 1);
    s.Run(0.2f);
    EXPECT_FLOAT_EQ(ring.FillAmount(), 1);
}

// A free zone and one with a negative price both open after a frame without a payment. The
// negative price must not add money either: the balance stays at 5.
INSTANTIATE_TEST_SUITE_P(Prices, PaymentTest,
                         ::testing::Values(PayCase{"ExactBalance50For50", 50, 50, {35, 20, 5, 0}, "$0"},
                                           PayCase{"Balance100For90", 100, 90, {85, 70, 55, 40, 25, 10}, "$0"},
                                           PayCase{"Balance1000For45", 1000, 45, {985, 970, 955}, "$0"},
                                           PayCase{"Balance20For7", 20, 7, {13}, "$0"},
                                           PayCase{"FreeZone", 0, 0, {0}, "$0"},
                                           PayCase{"NegativePrice", 5, -10, {5}, "$-10"}),
                         [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

// The balance is compared in every frame the player stays, so adding 10 to the 40 is enough
// without a new entry. The next step opens the zone and takes the first 15, leaving 35; a balance
// equal to the price suffices.
TEST_F(ZoneTest, NotEnoughMoneyPaysNothingUntilTheBalanceReachesThePrice) {
    SetBalance(40);
    Session s({ZoneOptions{}});
    s.WalkTo(kZoneAt);
    s.Run(0.5f);
    EXPECT_EQ(s.manager->moneyAmount, 40);
    EXPECT_FALSE(s.Z().zone->isOpen);
    EXPECT_EQ(s.Z().price->GetText(), "$50");
    EXPECT_FALSE(store.Store().HasKey("BuyArea_active"));
    // A pickup while the player waits in the zone.
    s.manager->moneyAmount += 10;
    s.scene.Step(kDt);
    EXPECT_TRUE(s.Z().zone->isOpen);
    EXPECT_EQ(s.manager->moneyAmount, 35);
}

// Two zones side by side and money for one: the second, entered while the first still pays,
// waits for money of its own instead of buying on the same balance.
TEST_F(ZoneTest, ASecondZoneDoesNotBuyOnMoneyTheFirstIsStillTaking) {
    // After the first payment the balance is 385, which alone would cover the second price of 300.
    // The first zone still has a claim on 285 of it, so only 100 is free and the second zone has
    // to wait.
    SetBalance(400);
    ZoneOptions first, second;
    first.price = second.price = 300;  // twenty frames of payment each
    second.at = {5, 0, 0};
    second.deactiveName = "BuyArea2";
    Session s({first, second});
    s.Enter();
    s.scene.Step(kDt);
    ASSERT_TRUE(s.Z(0).zone->isOpen);
    EXPECT_GE(s.manager->moneyAmount, 300) << "the first has only begun to pay";
    s.Enter(second.at);
    // Fifty frames are more than the nineteen payments left, so the balance and the spendable
    // amount have met at 100 again.
    s.Run(1.0f);
    EXPECT_FALSE(s.Z(1).zone->isOpen);
    EXPECT_EQ(s.manager->moneyAmount, 100);
    EXPECT_EQ(s.manager->Spendable(), 100);
    // Brings the balance to exactly 300 while the player is still standing in the second zone,
    // which then buys without a new entry and ends at 0.
    s.manager->AddMoney(200);
    s.Run(1.0f);
    EXPECT_TRUE(s.Z(1).zone->isOpen);
    EXPECT_EQ(s.manager->moneyAmount, 0);
    EXPECT_EQ(s.Z(1).spawned.size(), 1u);
}

TEST_F(ZoneTest, OnlyThePlayerBuys) {
    // Ten times the default price, so a lack of money cannot be what keeps the zone closed.
    SetBalance(500);
    Session s({ZoneOptions{}});
    GameObject& client = s.scene.CreateObject("Client");
    client.SetTag("Client");
    client.AddComponent<engine::SphereCollider>().isTrigger = true;
    s.Run(0.2f);
    EXPECT_EQ(s.manager->moneyAmount, 500);
    EXPECT_FALSE(s.Z().zone->isOpen);
}

TEST_F(ZoneTest, LeavingDuringThePaymentDoesNotStopIt) {
    SetBalance(1000);
    ZoneOptions options;
    options.price = 150;
    Session s({options});
    s.WalkTo(kZoneAt);
    s.scene.Step(kDt);
    // The first step reports the entry and this one takes the first 15 of 150. The 25 frames
    // outside leave room for the other nine payments and the opening.
    s.scene.Step(kDt);
    s.WalkTo(kOutside);
    s.Run(0.5f);
    EXPECT_EQ(s.manager->moneyAmount, 850);
    EXPECT_EQ(s.Z().spawned.size(), 1u);
    EXPECT_TRUE(s.Z().on1->ActiveSelf());
}

// Opening ----------------------------------------------------------------------------------------

TEST_F(ZoneTest, OpeningSwitchesTheObjectsPlaysEffectsAndRaisesSpawnedOnce) {
    SetBalance(1000);
    Session s({ZoneOptions{}});
    s.Enter();
    s.scene.Step(kDt);
    EXPECT_TRUE(s.Z().zone->isOpen) << "open as soon as the payment starts";
    EXPECT_EQ(store.Store().GetInt("Shelf0_active"), 1);
    EXPECT_EQ(store.Store().GetInt("Station0_active2"), 1);
    EXPECT_EQ(store.Store().GetInt("BuyArea_active"), 1);
    EXPECT_FALSE(s.Z().on1->ActiveSelf()) << "switched when paid, not before";
    // Five frames cover the three payments left of 50 (15, 15 and 5) and the opening after them,
    // and are short enough that the one-second effects are still playing when checked.
    s.Run(0.1f);

    ASSERT_EQ(s.Z().spawned.size(), 1u);
    EXPECT_EQ(s.Z().spawned[0], s.Z().zone->GetComponent<GoodsHolder>());
    EXPECT_TRUE(s.Z().on1->ActiveSelf());
    EXPECT_TRUE(s.Z().on2->ActiveSelf());
    EXPECT_FALSE(s.Z().off->ActiveSelf());
    EXPECT_TRUE(s.Z().audio->ActiveSelf());

    const auto effects = s.All<EffectKind>();
    const auto confetti = s.All<ConfettiKind>();
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_EQ(confetti.size(), 1u);
    // The casts to the common base give both marker types one element type, so a single loop can
    // check them.
    for (engine::Component* fx : {static_cast<engine::Component*>(effects[0]), static_cast<engine::Component*>(confetti[0])}) {
        EXPECT_EQ(fx->GetTransform().Position(), kSpawnAt);
        EXPECT_EQ(fx->GetTransform().Rotation(), engine::Quaternion::Identity);
        EXPECT_TRUE(fx->GetComponent<engine::ParticleEffect>()->IsPlaying());
    }

    // Staying in the open zone takes nothing and raises nothing more.
    s.Run(2.0f);
    EXPECT_EQ(s.manager->moneyAmount, 950);
    EXPECT_EQ(s.Z().spawned.size(), 1u);
    EXPECT_EQ(s.All<EffectKind>().size(), 1u) << "effects are left in place";
}

struct AudioCase {
    const char* name;
    bool deactivateSelf;
};

struct AudioTest : ZoneTest, ::testing::WithParamInterface<AudioCase> {};

// The zone often switches its own object off; the sound must still stop after its second.
TEST_P(AudioTest, SoundIsOnForOneSecond) {
    SetBalance(1000);
    ZoneOptions options;
    // A price of one step puts the payment and the opening in two neighboring frames, so the
    // second of sound can be timed from a known frame.
    options.price = 15;
    options.deactivateSelf = GetParam().deactivateSelf;
    Session s({options});
    s.Enter();
    s.scene.Step(kDt);  // the one step of the payment
    ASSERT_FALSE(s.Z().audio->ActiveSelf());
    s.scene.Step(kDt);  // paid: opens
    ASSERT_TRUE(s.Z().audio->ActiveSelf());
    // The sound is checked on both sides of its end: still on after 0.9 seconds, off after 1.1.
    s.Run(0.9f);
    EXPECT_TRUE(s.Z().audio->ActiveSelf());
    s.Run(0.2f);
    EXPECT_FALSE(s.Z().audio->ActiveSelf());
    EXPECT_EQ(s.Z().off->ActiveSelf(), false);
}

INSTANTIATE_TEST_SUITE_P(Zones, AudioTest,
                         ::testing::Values(AudioCase{"SeparateObjectSwitchedOff", false},
                                           AudioCase{"ZoneSwitchesItselfOff", true}),
                         [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

struct EffectCase {
    const char* name;
    bool effect, confetti, holder;
    std::size_t effects, confettis;
};

struct EffectTest : ZoneTest, ::testing::WithParamInterface<EffectCase> {};

// Confetti appears only together with the opening effect; set alone it is skipped, and the objects
// still switch.
TEST_P(EffectTest, EffectsNeedTheOpeningEffect) {
    const EffectCase& c = GetParam();
    SetBalance(1000);
    ZoneOptions options;
    options.effect = c.effect;
    options.confetti = c.confetti;
    options.holder = c.holder;
    Session s({options});
    s.WalkTo(kZoneAt);
    s.Run(0.2f);
    ASSERT_EQ(s.Z().spawned.size(), 1u);
    // A zone without a holder raises its event all the same, once and with null, so a subscriber
    // has to expect that.
    EXPECT_EQ(s.Z().spawned[0] != nullptr, c.holder);
    EXPECT_EQ(s.All<EffectKind>().size(), c.effects);
    EXPECT_EQ(s.All<ConfettiKind>().size(), c.confettis);
    EXPECT_TRUE(s.Z().on1->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Zones, EffectTest,
                         ::testing::Values(EffectCase{"Both", true, true, true, 1, 1},
                                           EffectCase{"NoOpeningEffectButConfetti", false, true, true, 0, 0},
                                           EffectCase{"OpeningEffectOnly", true, false, true, 1, 0},
                                           EffectCase{"NoHolderOnTheZone", true, true, false, 1, 1}),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// Restoring --------------------------------------------------------------------------------------

TEST_F(ZoneTest, OpenedZoneIsRestoredSilentlyAtTheNextStart) {
    SetBalance(1000);
    auto s = std::make_unique<Session>(std::vector<ZoneOptions>{ZoneOptions{}});
    s->WalkTo(kZoneAt);
    s->Run(1.5f);
    ASSERT_EQ(s->manager->moneyAmount, 950);
    Restart(s);

    s = std::make_unique<Session>(std::vector<ZoneOptions>{ZoneOptions{}});
    EXPECT_TRUE(s->Z().zone->isOpen);
    EXPECT_TRUE(s->Z().on1->ActiveSelf());
    EXPECT_TRUE(s->Z().on2->ActiveSelf());
    EXPECT_FALSE(s->Z().off->ActiveSelf());
    EXPECT_FALSE(s->Z().audio->ActiveSelf()) << "no sound";
    EXPECT_TRUE(s->All<EffectKind>().empty()) << "no effects";
    EXPECT_EQ(s->Z().price->GetText(), "$50") << "the authored price; only the open state is stored";
    s->WalkTo(kZoneAt);
    s->Run(0.5f);
    EXPECT_TRUE(s->Z().spawned.empty());
    EXPECT_EQ(s->manager->moneyAmount, 950) << "not charged again";
}

// Two payments bring 1000 to 970 before the restart. The key was written with the first of them,
// so the zone comes back fully open and the other 120 is dropped.
TEST_F(ZoneTest, QuittingDuringThePaymentKeepsWhatWasPaidAndOpensTheZone) {
    SetBalance(1000);
    ZoneOptions options;
    options.price = 150;
    auto s = std::make_unique<Session>(std::vector<ZoneOptions>{options});
    s->Enter();
    s->scene.Step(kDt);
    s->scene.Step(kDt);
    ASSERT_EQ(s->manager->moneyAmount, 970);
    Restart(s);

    s = std::make_unique<Session>(std::vector<ZoneOptions>{options});
    EXPECT_EQ(s->manager->moneyAmount, 970);
    EXPECT_TRUE(s->Z().zone->isOpen);
    EXPECT_TRUE(s->Z().on1->ActiveSelf());
    s->WalkTo(kZoneAt);
    s->Run(0.5f);
    EXPECT_EQ(s->manager->moneyAmount, 970) << "the rest is never charged";
    EXPECT_TRUE(s->Z().spawned.empty());
}

TEST_F(ZoneTest, OnlyAStoredOneOpensTheZone) {
    // Only exactly 1 opens the zone; 2 and -1 are as closed as 0. Each pass builds a new session
    // because the key is read at start.
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        store.Store().SetInt("BuyArea_active", stored);
        Session s({ZoneOptions{}});
        EXPECT_FALSE(s.Z().zone->isOpen);
        EXPECT_FALSE(s.Z().on1->ActiveSelf());
        EXPECT_TRUE(s.Z().off->ActiveSelf());
    }
    // Here the keys of the two switched-on objects say open and the key of the switched-off one
    // says closed, and the last decides.
    store.Store().SetInt("Shelf0_active", 1);
    store.Store().SetInt("Station0_active2", 1);
    store.Store().SetInt("BuyArea_active", 0);
    Session s({ZoneOptions{}});
    EXPECT_FALSE(s.Z().zone->isOpen) << "the object keys are read but do not decide";
}

// Both zones switch off an object called BuyArea and so share one key. The key is read at start,
// so buying the first leaves the second closed for the rest of the session and opens it, unpaid,
// in the next.
TEST_F(ZoneTest, ZonesSwitchingOffSameNamedObjectsShareTheirState) {
    SetBalance(1000);
    ZoneOptions first, second;
    second.at = {10, 0, 0};
    auto s = std::make_unique<Session>(std::vector<ZoneOptions>{first, second});
    s->WalkTo(kZoneAt);
    s->Run(0.5f);
    ASSERT_TRUE(s->Z(0).zone->isOpen);
    EXPECT_FALSE(s->Z(1).zone->isOpen);
    Restart(s);

    s = std::make_unique<Session>(std::vector<ZoneOptions>{first, second});
    EXPECT_TRUE(s->Z(0).zone->isOpen);
    EXPECT_TRUE(s->Z(1).zone->isOpen);
    EXPECT_TRUE(s->Z(1).on1->ActiveSelf());
}

TEST_F(ZoneTest, BalanceIsShownAndStoredEveryFrame) {
    SetBalance(1000);
    Session s({ZoneOptions{}});
    EXPECT_EQ(s.manager->moneyText->GetText(), "1.0K");
    // Writes the field directly, without AddMoney: the label and the stored value are refreshed
    // from it in the next frame, so neither depends on how the balance was changed.
    s.manager->moneyAmount = 12345;
    s.scene.Step(kDt);
    EXPECT_EQ(s.manager->moneyText->GetText(), "12K");
    EXPECT_EQ(store.Store().GetInt("Money"), 12345);
}

}  // namespace
