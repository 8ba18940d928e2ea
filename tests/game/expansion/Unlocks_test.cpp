// The cleaner spot bought on entry, the delayed shelf opening, the periodic object-state saver,
// the blinking object and the shared-values saver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/expansion/CleanerActivation.h"
#include "game/expansion/Save.h"
#include "game/expansion/SaveDataManager.h"
#include "game/expansion/SetActiveSave.h"
#include "game/expansion/ShelfOpen.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Builds small scenes by hand, steps them one fixed frame at a time and checks what unlocking and
// saving components do to objects, the balance and the key-value store. Each scene struct wires
// its objects inside the load callback and takes one step, so a test begins with started
// components and the player, if there is one, outside. Tests that use the store create it before
// the scene, because stored values are read at start, and then look into it or reopen it after
// some frames. Many expected values follow from the exact number of frames run, so an added or
// dropped step changes the results.
constexpr float kDt = 0.02f;  // one physics step per frame
const Vector3 kSpotAt{0, 0, 0};
const Vector3 kOutside{30, 0, 0};

GameObject& AddVolume(engine::Scene& s, const std::string& name, const std::string& tag, Vector3 at) {
    GameObject& o = s.CreateObject(name);
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::SphereCollider>().isTrigger = true;
    return o;
}

struct SpotOptions {
    // At 15 a frame the default price takes four frames: 15, 15, 15 and a last 5.
    int price = 50;
    bool deactivateSelf = true;  // the spot switches its own object off, as the scene does
    std::string zoneKey;
};

// A money manager, the cleaner spot with its two switched objects, and the player outside.
struct CleanerScene {
    engine::Scene scene;
    MoneyManager* manager = nullptr;
    CleanerActivation* spot = nullptr;
    engine::Text* price = nullptr;
    GameObject* robot = nullptr;
    GameObject* off = nullptr;
    GameObject* player = nullptr;

    // References are assigned inside the load callback and the single step comes after it, so the
    // spot's first frame already finds its manager, label and objects. A caller gets back a scene
    // in which the price label is written and a stored purchase has been applied.
    explicit CleanerScene(const SpotOptions& o = {}) {
        scene.Load([&](engine::Scene& s) {
            manager = &s.CreateObject("MoneyManager").AddComponent<MoneyManager>();
            manager->moneyText = &s.CreateObject("MoneyText").AddComponent<engine::Text>();
            GameObject& root = s.CreateObject("CleanerSpot");
            auto& volume = root.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {2, 2, 2};
            spot = &root.AddComponent<CleanerActivation>();
            price = &s.CreateObject("CleanerPrice").AddComponent<engine::Text>();
            robot = &s.CreateObject("CleanerRobot");
            robot->SetActive(false);
            // The name of this object matters as well: the spot builds its stored key from it, so
            // with the root chosen the key is CleanerSpot_active, which several tests seed or look
            // up.
            off = o.deactivateSelf ? &root : &s.CreateObject("CleanerFence");
            spot->moneyManager = manager;
            spot->priceText = price;
            spot->areaPrice = o.price;
            spot->interactableObject = robot;
            spot->DeactiveObject = off;
            spot->interactableObjectZonePrefsKey = o.zoneKey;
            player = &AddVolume(s, "Player", "Player", kOutside);
        });
        scene.Step(kDt);
    }
    // Moves and steps once, so the entry or exit is already handled on return. On an entry with
    // enough money that frame also takes the first 15.
    void WalkTo(const Vector3& at) {
        player->GetTransform().SetPosition(at);
        scene.Step(kDt);
    }
    void Run(float seconds) {
        // The half added before the cut to int rounds to the nearest frame count. Without it a
        // quotient such as 0.3 / 0.02 that lands just under 15 in float would run 14 frames.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
};

struct CleanerTest : ::testing::Test {
    // A fixture member, so it exists before a test builds its scene and is still there after that
    // scene is destroyed.
    testing_support::TempStore store;
    // Call this before building the scene: the manager takes its starting balance from the store
    // and later writes its own balance back, so a value set afterwards would not reach it.
    void SetBalance(int money) { store.Store().SetInt("Money", money); }
};

// Payment ----------------------------------------------------------------------------------------

struct CleanerPayCase {
    const char* name;
    int balance, price;
    std::vector<int> balances;  // after the entry frame, then after each following frame
};

struct CleanerPayTest : CleanerTest, ::testing::WithParamInterface<CleanerPayCase> {};

// Checks the balance frame by frame, since a right final sum could hide a wrong step. With 80 and
// a price of 50 the frames give 65, 50, 35 and 30: the last one takes only the 5 still owed.
TEST_P(CleanerPayTest, PaysFifteenAFrameNeverMoreThanThePrice) {
    const CleanerPayCase& c = GetParam();
    SetBalance(c.balance);
    SpotOptions options;
    options.price = c.price;
    CleanerScene s(options);
    EXPECT_EQ(s.price->GetText(), "$" + std::to_string(c.price));
    // Sets the position without WalkTo, which would step the scene and use up the entry frame
    // before its balance is recorded.
    s.player->GetTransform().SetPosition(kSpotAt);
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.balances.size(); ++i) {
        // Tested before each step, so the robot has to stay off through all payments but the last;
        // the loop leaves open whether it comes on in that last frame or just after.
        EXPECT_FALSE(s.robot->ActiveSelf()) << "not before the last step";
        s.scene.Step(kDt);
        seen.push_back(s.manager->moneyAmount);
    }
    EXPECT_EQ(seen, c.balances);
    s.Run(0.2f);
    EXPECT_EQ(s.manager->moneyAmount, c.balances.back()) << "nothing more taken";
    EXPECT_GE(s.manager->moneyAmount, 0);
    EXPECT_EQ(s.price->GetText(), "$0");
    EXPECT_TRUE(s.robot->ActiveSelf());
    EXPECT_FALSE(s.off->ActiveSelf());
    // The default of -1 tells a missing key from a stored 0, which is the expected balance in two
    // of the cases.
    EXPECT_EQ(store.Store().GetInt("Money", -1), c.balances.back());
    EXPECT_EQ(s.manager->moneyText->GetText(), MoneyManager::FormatMoney(c.balances.back()));
}

// The cases cover a short last step, a balance that ends at exactly 0, a price divisible by 15
// with no short step (45 in three frames), a price under one step, and a free spot that opens
// without taking anything.
INSTANTIATE_TEST_SUITE_P(Prices, CleanerPayTest,
                         ::testing::Values(CleanerPayCase{"Price50Balance80", 80, 50, {65, 50, 35, 30}},
                                           CleanerPayCase{"ExactBalance", 50, 50, {35, 20, 5, 0}},
                                           CleanerPayCase{"MultipleOfTheStep", 1000, 45, {985, 970, 955}},
                                           CleanerPayCase{"BelowOneStep", 20, 7, {13}},
                                           CleanerPayCase{"Free", 0, 0, {0}}),
                         [](const ::testing::TestParamInfo<CleanerPayCase>& info) { return std::string(info.param.name); });

TEST_F(CleanerTest, AMissingBalanceIsReportedOnceHoweverManyFramesRun) {
    CleanerScene s;
    s.spot->moneyManager = nullptr;
    // Capturing starts after the scene is built and the manager removed, so the count covers just
    // the frames below: 50 idle ones, the entry and 50 more inside.
    engine::LogCapture log;
    s.Run(1);
    s.WalkTo(kSpotAt);
    s.Run(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CleanerSpot: CleanerActivation.moneyManager is not set"));
    EXPECT_FALSE(s.robot->ActiveSelf()) << "nothing bought without a balance";
}

// The price is compared with the balance on entry alone. A player who enters with 40 and then
// reaches 100 inside still has to leave and come back, after which 50 is taken and 50 remains.
TEST_F(CleanerTest, OnlyTheMomentOfEntryCounts) {
    SetBalance(40);
    CleanerScene s;
    s.WalkTo(kSpotAt);
    s.Run(0.2f);
    EXPECT_FALSE(s.spot->isOpen);
    // A pickup while the player stands inside buys nothing.
    s.manager->moneyAmount += 60;
    s.Run(0.5f);
    EXPECT_FALSE(s.spot->isOpen);
    EXPECT_EQ(s.manager->moneyAmount, 100);
    EXPECT_FALSE(store.Store().HasKey("CleanerSpot_active"));
    // Out and in again.
    s.WalkTo(kOutside);
    s.WalkTo(kSpotAt);
    s.Run(0.2f);
    EXPECT_TRUE(s.spot->isOpen);
    EXPECT_EQ(s.manager->moneyAmount, 50);
    EXPECT_TRUE(s.robot->ActiveSelf());
}

// Once started, the payment runs without the player. The price of 90 needs six frames: the entry
// takes the first, the walk out the second, and the 15 frames after that cover the other four,
// leaving 410.
TEST_F(CleanerTest, OnlyThePlayerBuysAndLeavingDoesNotStopThePayment) {
    SetBalance(500);
    SpotOptions options;
    options.price = 90;
    options.deactivateSelf = false;
    CleanerScene s(options);
    AddVolume(s.scene, "Client", "Client", kSpotAt);
    s.Run(0.2f);
    EXPECT_FALSE(s.spot->isOpen);
    s.WalkTo(kSpotAt);
    s.WalkTo(kOutside);
    s.Run(0.3f);
    EXPECT_EQ(s.manager->moneyAmount, 410);
    EXPECT_TRUE(s.robot->ActiveSelf());
    EXPECT_FALSE(s.off->ActiveSelf());
}

// One step pays 15 of 60, yet the spot already counts as open and its three keys hold 1 while the
// robot is still off. Two keys are an object's name plus _active; the zone key is used just as the
// scene gives it.
TEST_F(CleanerTest, KeysAreWrittenWhenThePaymentStarts) {
    SetBalance(500);
    SpotOptions options;
    options.zoneKey = "CleanerZone";
    options.price = 60;
    CleanerScene s(options);
    s.player->GetTransform().SetPosition(kSpotAt);
    s.scene.Step(kDt);
    EXPECT_TRUE(s.spot->isOpen);
    EXPECT_FALSE(s.robot->ActiveSelf());
    EXPECT_EQ(s.spot->interactableObjectPrefsKey, "CleanerRobot_active");
    EXPECT_EQ(s.spot->DeactivePrefsKey, "CleanerSpot_active");
    for (const char* key : {"CleanerRobot_active", "CleanerZone", "CleanerSpot_active"}) EXPECT_EQ(store.Store().GetInt(key), 1) << key;
}

// Two steps pay 30 of 150 before the scene goes away. Because the keys were written with the first
// payment, the next start opens the spot at once, keeps the 970 and never asks for the other 120.
TEST_F(CleanerTest, BoughtSpotOpensAtTheNextStartWithoutChargingTheRest) {
    SetBalance(1000);
    SpotOptions options;
    options.price = 150;
    auto s = std::make_unique<CleanerScene>(options);
    s->WalkTo(kSpotAt);  // the entry and the first step
    s->scene.Step(kDt);
    ASSERT_EQ(s->manager->moneyAmount, 970);
    // The old scene has to be gone before the store is reopened, so that it cannot write to it and
    // the second scene depends on stored values alone.
    s.reset();
    store.Reopen();

    s = std::make_unique<CleanerScene>(options);
    EXPECT_TRUE(s->spot->isOpen);
    EXPECT_TRUE(s->robot->ActiveSelf());
    EXPECT_FALSE(s->off->ActiveSelf());
    EXPECT_EQ(s->manager->moneyAmount, 970);
    EXPECT_EQ(s->price->GetText(), "$150") << "only the bought state is kept";
}

TEST_F(CleanerTest, OnlyAStoredOneMeansBought) {
    // The stored value is compared with exactly 1, so a nonzero value such as 2 does not count as
    // bought.
    for (int stored : {0, 2}) {
        store.Store().SetInt("CleanerSpot_active", stored);
        CleanerScene s;
        EXPECT_FALSE(s.spot->isOpen) << stored;
        EXPECT_FALSE(s.robot->ActiveSelf()) << stored;
    }
}

// Delayed shelf opening --------------------------------------------------------------------------

struct ShelfOpenScene {
    engine::Scene scene;
    ShelfOpen* opener = nullptr;
    GameObject* shelf = nullptr;
    GameObject* player = nullptr;
    ShelfOpenScene() {
        scene.Load([&](engine::Scene& s) {
            GameObject& root = s.CreateObject("ShelfTrigger");
            root.AddComponent<engine::BoxCollider>().isTrigger = true;
            opener = &root.AddComponent<ShelfOpen>();
            shelf = &s.CreateObject("KeyboardShelf");
            shelf->SetActive(false);
            opener->objectToActivate = shelf;
            player = &AddVolume(s, "Player", "Player", kOutside);
        });
        scene.Step(kDt);
    }
    void WalkTo(const Vector3& at) {
        player->GetTransform().SetPosition(at);
        scene.Step(kDt);
    }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
};

// Counted from the first entry, the shelf is still closed after about 1.84 seconds and open after
// about 2.14. The message count then shows that neither the quick second entry nor the one after
// the opening starts another opening.
TEST(ShelfOpenTest, OpensOnceAfterItsDelayHoweverOftenThePlayerEnters) {
    engine::LogCapture log;
    ShelfOpenScene s;
    AddVolume(s.scene, "Client", "Client", kSpotAt);
    s.Run(3);
    EXPECT_FALSE(s.shelf->ActiveSelf()) << "a shopper does not open it";
    s.WalkTo(kSpotAt);
    s.WalkTo(kOutside);
    s.WalkTo(kSpotAt);
    s.Run(1.8f);
    EXPECT_FALSE(s.shelf->ActiveSelf());
    s.Run(0.3f);
    EXPECT_TRUE(s.shelf->ActiveSelf());
    s.WalkTo(kOutside);
    s.WalkTo(kSpotAt);
    s.Run(3);
    int messages = 0;
    // Adds 1 for each line that matches in full, as the comparison yields a bool.
    for (const auto& line : log.Lines()) messages += line.text == "shelf is open sir";
    EXPECT_EQ(messages, 1);
}

// Object-state saver -----------------------------------------------------------------------------

struct SaverScene {
    engine::Scene scene;
    SaveDataManager* saver = nullptr;
    std::vector<GameObject*> objects;
    explicit SaverScene(int count) {
        scene.Load([&](engine::Scene& s) {
            saver = &s.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
            for (int i = 0; i < count; ++i) {
                objects.push_back(&s.CreateObject("Tracked" + std::to_string(i)));
                // Both lists are filled in the same order, so objects[i] is the tracked entry i.
                // The saver builds its keys from that index, giving Object1, and not from the name
                // Tracked1.
                saver->objectsToTrack.emplace_back(objects.back());
            }
        });
        scene.Step(kDt);
    }
    // Runs until `seconds` of game time have passed since the start.
    void RunTo(float seconds) {
        while (scene.GetTime().TimeSinceStart() + kDt / 2 < seconds) scene.Step(kDt);
    }
};

TEST(SaveDataManagerTest, WritesOnlyChangedObjectsAtEachCheck) {
    testing_support::TempStore store;
    SaverScene s(3);
    s.objects[2]->SetActive(false);
    // The recorded states change at a check, not when an object is switched, so the object just
    // turned off is still listed as on.
    EXPECT_EQ(s.saver->objectStates, (std::vector<bool>{true, true, true}));
    s.RunTo(3);
    s.objects[1]->SetActive(false);
    s.RunTo(9.9f);
    EXPECT_FALSE(store.Store().HasKey("Object1")) << "not before the check";
    s.RunTo(10.05f);
    EXPECT_EQ(store.Store().GetInt("Object1", -1), 0);
    EXPECT_EQ(store.Store().GetInt("Object2", -1), 0);
    EXPECT_FALSE(store.Store().HasKey("Object0")) << "unchanged objects are not written";
    store.Reopen();
    EXPECT_EQ(store.Store().GetInt("Object1", -1), 0) << "flushed";

    // Off and on again between two checks: nothing to write.
    s.objects[0]->SetActive(false);
    // At the check near 20 seconds object 0 is on, as it was recorded at 10, so the short absence
    // leaves no trace. Object 1 was recorded as off and is now on, so its key turns from 0 to 1.
    s.RunTo(15);
    s.objects[0]->SetActive(true);
    s.objects[1]->SetActive(true);
    s.RunTo(20.05f);
    EXPECT_FALSE(store.Store().HasKey("Object0"));
    EXPECT_EQ(store.Store().GetInt("Object1", -1), 1);
    EXPECT_EQ(s.saver->objectStates, (std::vector<bool>{true, true, false}));
}

TEST(SaveDataManagerTest, AGoneObjectIsSkipped) {
    testing_support::TempStore store;
    SaverScene s(2);
    // A destroyed entry keeps its place in the list: the other object is still saved as Object1
    // and does not move down to Object0.
    s.scene.Destroy(*s.objects[0]);
    s.objects[1]->SetActive(false);
    s.RunTo(10.05f);
    EXPECT_FALSE(store.Store().HasKey("Object0"));
    EXPECT_EQ(store.Store().GetInt("Object1", -1), 0);
}

// Blinking object and the shared-values saver ----------------------------------------------------

TEST(SetActiveSaveTest, OffAtTenThenFlipsEveryFiveEvenWhenItSwitchesItself) {
    engine::Scene scene;
    GameObject* self = nullptr;
    scene.Load([&](engine::Scene& s) {
        self = &s.CreateObject("Blinker");
        s.CreateObject("Unused");
        // The component is given its own object to switch, so its timing has to go on while that
        // object is inactive, or the change at 15 seconds would never come.
        self->AddComponent<SetActiveSave>().objects = self;
    });
    std::vector<std::pair<float, bool>> changes;
    bool last = true;
    while (scene.GetTime().TimeSinceStart() < 26) {
        scene.Step(kDt);
        // The assignment inside the call stores the new state and updates the value compared next,
        // so each flip is recorded once.
        if (self->ActiveSelf() != last) changes.emplace_back(scene.GetTime().TimeSinceStart(), last = self->ActiveSelf());
    }
    ASSERT_EQ(changes.size(), 4u);
    const float expected[] = {10, 15, 20, 25};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A change is seen only after a whole frame, so the time may be off by one and a half
        // frames, 0.03 seconds.
        EXPECT_NEAR(changes[i].first, expected[i], kDt * 1.5f);
        EXPECT_EQ(changes[i].second, i % 2 == 1);
    }
}

TEST(SaveTest, LoadsTheSharedValuesAtStartAndSavesThemEveryFrame) {
    testing_support::TempStore store;
    // These values are static and shared by the whole test program. They are reset here to drop
    // what an earlier test left and again at the end for later ones; the checks between do not
    // abort, so the last reset is reached.
    VariableClass::ResetToInitialValues();
    store.Store().SetInt("Capacity", 9);
    engine::Scene scene;
    scene.Load([](engine::Scene& s) { s.CreateObject("Save").AddComponent<Save>(); });
    scene.Step(kDt);
    EXPECT_EQ(VariableClass::capacity, 9);
    VariableClass::MoneyValue = 35;
    scene.Step(kDt);
    store.Reopen();
    EXPECT_EQ(store.Store().GetInt("MoneyValue"), 35);
    VariableClass::ResetToInitialValues();
}

}  // namespace
