// The one-time camera sequences, the tutorial camera touches and the timed activations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "game/flags/ResearchFlag.h"
#include "game/flags/ShelfMirror.h"
#include "game/flags/TriggerCounter.h"
#include "game/guidance/CinematicCont.h"
#include "game/guidance/PlayerCamDetect.h"
#include "game/guidance/TutorialController.h"
#include "game/money/MoneyManager.h"
#include "game/shell/SplashManager.h"
#include "support/Recorder.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;

namespace {

// Twenty steps make one second; the waits below are given in seconds and turned into steps by Run.
constexpr float kDt = 0.05f;
using P = PlayerCamDetect;
using Field = P::ObjectRef P::*;

// Spells each name once and yields both the string and the pointer to member, so an object's name
// cannot drift from the field it fills.
#define FIELD(name) {#name, &P::name}
// CamRig creates one object per entry and files it under the name. The gate table's camera, text
// and arrow strings are looked up there, so a field they mention must be listed here.
const std::pair<const char*, Field> kObjectFields[] = {
    FIELD(Text), FIELD(Text2), FIELD(Text3), FIELD(Text4), FIELD(Text5), FIELD(Text6), FIELD(Text7), FIELD(Text8),
    FIELD(Panel), FIELD(cam1), FIELD(cam2), FIELD(cam3), FIELD(cam4), FIELD(cam5), FIELD(cam6), FIELD(cam7),
    FIELD(cam8), FIELD(cam9), FIELD(cam10), FIELD(cam11), FIELD(cam12), FIELD(cam13), FIELD(cam14), FIELD(cam15),
    FIELD(cam16), FIELD(cam17), FIELD(cam18), FIELD(cam19), FIELD(cam20), FIELD(cam21), FIELD(MouseArrow),
    FIELD(MouseSpawnerArrow), FIELD(KeyboardS), FIELD(KeyboardSpawner), FIELD(HeadS), FIELD(HeadSpawner),
    FIELD(PhoneS), FIELD(PhoneSpawner), FIELD(LaptopS), FIELD(LaptopSpawner), FIELD(TvS), FIELD(TvSpawner),
    FIELD(WashS), FIELD(WashSpawner), FIELD(FridgeS), FIELD(FridgeSpawner), FIELD(Hr), FIELD(Upgrade),
    FIELD(CashierPoint), FIELD(CashierHire)};
#undef FIELD

template <class T>
T& Held(engine::Scene& s, const char* name) {
    // Readers see the fields only; the components themselves do not run.
    auto& c = s.CreateObject(name).AddComponent<T>();
    c.SetEnabled(false);
    return c;
}

// A store with every object the sequences switch (all off, cameras with a camera each) and
// every flag they read, set by hand.
struct CamRig {
    // Owns the objects and components that the pointers below refer to, so those are valid only as
    // long as the rig lives.
    engine::Scene scene;
    PlayerCamDetect* cams = nullptr;
    engine::Camera* gameCamera = nullptr;
    std::map<std::string, GameObject*> objects;
    SplashManager* splash = nullptr;
    MoneyManager* money = nullptr;
    MouseGuideBool* mouseGuide = nullptr;
    KeyboardSpawnerBool *kb = nullptr, *kbSpawner = nullptr;
    HeadSpawnerBool* head = nullptr;
    PhoneSpawnerBool* phone = nullptr;
    LaptopSpawnerBool* lap = nullptr;
    TvSpawnerBool* tv = nullptr;
    WashSpawnerBool* wash = nullptr;
    FridgeSpawnerBool* fridge = nullptr;
    CashierBool* cashier = nullptr;
    ColliderBool* collider = nullptr;
    ColliderHrBool* colliderHr = nullptr;
    std::vector<std::string> played;

    CamRig() {
        // The references are wired inside the load callback, before the first Step, so
        // PlayerCamDetect has them all when its passes begin.
        scene.Load([&](engine::Scene& s) {
            GameObject& main = s.CreateObject("Main Camera");
            main.SetTag("MainCamera");
            gameCamera = &main.AddComponent<engine::Camera>();
            cams = &s.CreateObject("Cams").AddComponent<PlayerCamDetect>();
            for (const auto& [name, field] : kObjectFields) {
                GameObject& o = s.CreateObject(name);
                // A prefix test: it matches cam1 to cam21, but not CashierPoint, whose capital C
                // differs. CamerasOn counts by the same prefix, so an object named cam-something
                // is taken for a camera there too.
                if (std::string(name).rfind("cam", 0) == 0) o.AddComponent<engine::Camera>();
                o.SetActive(false);
                objects[name] = &o;
                cams->*field = &o;
            }
            // Each chained assignment gives the component to the sequences and keeps a typed
            // pointer in the rig, through which a test changes the very flag that the gates read.
            cams->splashManager = splash = &Held<SplashManager>(s, "Splash");
            cams->moneyManager = money = &Held<MoneyManager>(s, "Money");
            cams->mbGuideBool = mouseGuide = &Held<MouseGuideBool>(s, "MouseGuide");
            cams->mbBool = &Held<MouseBool>(s, "Mouse");
            cams->kbBool = kb = &Held<KeyboardSpawnerBool>(s, "Keyboard");
            // The same type as the line above but a separate flag: kb opens cam4Activated and
            // cam5Activated, while kbSpawner opens cam20Activated.
            cams->kbSpawnerBool = kbSpawner = &Held<KeyboardSpawnerBool>(s, "KeyboardSpawner");
            cams->headBool = head = &Held<HeadSpawnerBool>(s, "Head");
            cams->phoneBool = phone = &Held<PhoneSpawnerBool>(s, "Phone");
            cams->lapBool = lap = &Held<LaptopSpawnerBool>(s, "Laptop");
            cams->tvBool = tv = &Held<TvSpawnerBool>(s, "Tv");
            cams->washBool = wash = &Held<WashSpawnerBool>(s, "Wash");
            cams->fridgeBool = fridge = &Held<FridgeSpawnerBool>(s, "Fridge");
            cams->cashierBool = cashier = &Held<CashierBool>(s, "Cashier");
            cams->colliderBool = collider = &Held<ColliderBool>(s, "Collider");
            cams->colliderHrBool = colliderHr = &Held<ColliderHrBool>(s, "ColliderHr");
            // No gate is priced at zero, so a fresh rig has nothing due until a test changes a
            // value.
            money->moneyAmount = 0;
        });
        // Copied into a string, because the view is only sure to be valid during the call. The
        // order of played is the order in which the gates started.
        cams->GatePlayed.Subscribe([this](std::string_view key) { played.emplace_back(key); });
    }
    // Rounds to the nearest whole step, since the division may land just under an integer and
    // truncation would lose a frame: 0.8 + 1.5 seconds gives 46 steps.
    void Run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) scene.Step(kDt);
    }
    // An unknown name throws from at() instead of reading as off, so a misspelt name cannot pass
    // an EXPECT_FALSE.
    bool On(const std::string& name) const { return objects.at(name)->ActiveSelf(); }
    int CamerasOn() const {
        int n = 0;
        for (const auto& [name, o] : objects)
            if (name.rfind("cam", 0) == 0 && o->ActiveSelf()) ++n;
        return n;
    }
    engine::Camera* View() const { return engine::Camera::Current(scene); }
    engine::Camera* CameraOf(const std::string& name) const { return objects.at(name)->GetComponent<engine::Camera>(); }
};

// Gate table -------------------------------------------------------------------------------------

struct GateCase {
    // Serves both as the name reported by GatePlayed and as the store key. Its number need not
    // match the camera: cam2Activated shows cam1, and cam18Activated shows cam19.
    const char* key;
    std::function<void(CamRig&)> open;  // makes this gate's condition, and no other, hold
    const char* camera;
    const char* text;
    const char* arrow;
    // Seconds between the start of the sequence and its cut to the camera; 0 means there is no
    // wait to check.
    float preWait;
    // Whether the panel is already on during that wait. Read only when preWait is above 0.
    bool preShowsPanel;
};

struct GateTest : ::testing::TestWithParam<GateCase> {
    // Belongs to the fixture, not to a rig, so what the first rig stores is still there for the
    // second one.
    testing_support::TempStore store;
};

TEST_P(GateTest, PlaysOnceWithItsCameraTextAndArrowAndStaysShownAfterARestart) {
    const GateCase& c = GetParam();
    {
        // The inner block ends this rig before the store is reopened, so the second half can learn
        // of the first only through the store.
        CamRig rig;
        rig.Run(2);
        ASSERT_TRUE(rig.played.empty()) << "nothing is due in an empty store";
        c.open(rig);
        // Two steps, 0.1 seconds, pass before the first check. With a preWait of 1 the later
        // checks fall 2.6, 5.6 and 8.6 seconds after the condition opened: camera on, camera back,
        // all over.
        rig.scene.Step(kDt);
        rig.scene.Step(kDt);
        ASSERT_EQ(rig.played, std::vector<std::string>{c.key}) << "a pass started a second ago reaches it at once";
        if (c.preWait > 0) {
            EXPECT_EQ(rig.CamerasOn(), 0);
            EXPECT_EQ(rig.On("Panel"), c.preShowsPanel);
        }
        rig.Run(c.preWait + 1.5f);
        EXPECT_TRUE(rig.On(c.camera));
        // Together with the check above, this says that the expected camera is the only one on.
        EXPECT_EQ(rig.CamerasOn(), 1);
        EXPECT_EQ(rig.View(), rig.CameraOf(c.camera)) << "the cut is the view";
        EXPECT_TRUE(rig.On(c.text));
        EXPECT_TRUE(rig.On("Panel"));
        EXPECT_FALSE(rig.On(c.arrow));
        // Crosses the cut back: camera and panel go off and the arrow comes on, while the text
        // stays and the key is not yet written.
        rig.Run(3);
        EXPECT_EQ(rig.CamerasOn(), 0);
        EXPECT_EQ(rig.View(), rig.gameCamera);
        EXPECT_TRUE(rig.On(c.arrow));
        EXPECT_FALSE(rig.On("Panel"));
        EXPECT_TRUE(rig.On(c.text));
        EXPECT_FALSE(store.Store().HasKey(c.key)) << "stored when the sequence ends";
        // Crosses the end of the sequence, where the text goes off and the key becomes 1.
        rig.Run(3);
        EXPECT_FALSE(rig.On(c.text));
        EXPECT_EQ(store.Store().GetInt(c.key), 1);
        rig.Run(8);
        EXPECT_EQ(rig.played.size(), 1u) << "the condition still holds; the gate never plays again";
    }
    store.Reopen();  // flushed when written
    CamRig again;
    // Opened before the first step this time, so the stored key alone keeps the gate shut.
    c.open(again);
    again.Run(8);
    EXPECT_TRUE(again.played.empty()) << "shown in an earlier run";
    // Passing over a shown gate does not switch its arrow on again either.
    EXPECT_FALSE(again.On(c.arrow));
}

// One row per gate, each with exactly the state that opens it. Several prices occur twice and only
// the flag tells the gates apart: 1650 opens cam11Activated with lap but cam12Activated with tv.
// The comma in a lambda joins two assignments into one statement. The key also becomes the test's
// name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateTest,
    ::testing::Values(
        GateCase{"cam2Activated", [](CamRig& r) { r.splash->GameLoaded = true; }, "cam1", "Text4", "MouseSpawnerArrow", 1.0f, false},
        GateCase{"mbCamActivated", [](CamRig& r) { r.mouseGuide->IsResearched = true; }, "cam2", "Text3", "MouseArrow", 0.8f, false},
        GateCase{"cam3Activated", [](CamRig& r) { r.money->moneyAmount = 75; }, "cam3", "Text", "KeyboardS", 0, false},
        GateCase{"cam17Activated", [](CamRig& r) { r.cashier->IsResearched = true; }, "cam17", "Text7", "CashierPoint", 1.0f, true},
        GateCase{"cam4Activated", [](CamRig& r) { r.money->moneyAmount = 120, r.kb->IsActive = true; }, "cam4", "Text2", "KeyboardSpawner", 0, false},
        GateCase{"cam5Activated", [](CamRig& r) { r.money->moneyAmount = 300, r.kb->IsActive = true; }, "cam5", "Text", "HeadS", 0, false},
        GateCase{"cam6Activated", [](CamRig& r) { r.money->moneyAmount = 450, r.head->IsActive = true; }, "cam6", "Text2", "HeadSpawner", 0, false},
        GateCase{"cam7Activated", [](CamRig& r) { r.money->moneyAmount = 600, r.head->IsActive = true; }, "cam7", "Text", "PhoneS", 0, false},
        GateCase{"cam8Activated", [](CamRig& r) { r.money->moneyAmount = 735, r.phone->IsActive = true; }, "cam8", "Text2", "PhoneSpawner", 0, false},
        GateCase{"cam9Activated", [](CamRig& r) { r.money->moneyAmount = 1200, r.phone->IsActive = true; }, "cam9", "Text", "LaptopS", 0, false},
        GateCase{"cam10Activated", [](CamRig& r) { r.money->moneyAmount = 1455, r.lap->IsActive = true; }, "cam10", "Text2", "LaptopSpawner", 0, false},
        GateCase{"cam11Activated", [](CamRig& r) { r.money->moneyAmount = 1650, r.lap->IsActive = true; }, "cam11", "Text", "TvS", 0, false},
        GateCase{"cam12Activated", [](CamRig& r) { r.money->moneyAmount = 1650, r.tv->IsActive = true; }, "cam12", "Text2", "TvSpawner", 0, false},
        GateCase{"cam13Activated", [](CamRig& r) { r.money->moneyAmount = 2250, r.tv->IsActive = true; }, "cam13", "Text", "WashS", 0, false},
        GateCase{"cam14Activated", [](CamRig& r) { r.money->moneyAmount = 2670, r.wash->IsActive = true; }, "cam14", "Text2", "WashSpawner", 0, false},
        GateCase{"cam15Activated", [](CamRig& r) { r.money->moneyAmount = 4500, r.wash->IsActive = true; }, "cam15", "Text", "FridgeS", 0, false},
        GateCase{"cam16Activated", [](CamRig& r) { r.money->moneyAmount = 4500, r.fridge->IsActive = true; }, "cam16", "Text2", "FridgeSpawner", 0, false},
        GateCase{"cam18Activated", [](CamRig& r) { r.collider->IsResearched = true; }, "cam19", "Text5", "Hr", 0, false},
        GateCase{"cam19Activated", [](CamRig& r) { r.colliderHr->IsResearched = true; }, "cam18", "Text6", "Upgrade", 0, false},
        GateCase{"cam20Activated", [](CamRig& r) { r.money->moneyAmount = 120, r.kbSpawner->IsActive = true; }, "cam21", "Text8", "CashierHire", 0, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.key); });

// Order, money and overlaps ----------------------------------------------------------------------

TEST(PlayerCamDetectTest, GatesDueTogetherStartInTableOrderOneFrameApart) {
    testing_support::TempStore store;
    CamRig rig;
    // Lets the passes get going with nothing due, so the frame counts below start from a settled
    // state.
    rig.Run(2);
    // All six conditions are set between two steps, so they fall due in the same frame and only
    // the table decides the order.
    rig.splash->GameLoaded = true;
    rig.mouseGuide->IsResearched = true;
    rig.money->moneyAmount = 75;
    rig.cashier->IsResearched = true;
    rig.collider->IsResearched = true;
    rig.colliderHr->IsResearched = true;
    std::vector<std::size_t> countAfterFrame;
    // Two frames more than there are gates, to show that the count stops at six.
    for (int i = 0; i < 8; ++i) {
        rig.scene.Step(kDt);
        countAfterFrame.push_back(rig.played.size());
    }
    EXPECT_EQ(rig.played, (std::vector<std::string>{"cam2Activated", "mbCamActivated", "cam3Activated", "cam17Activated",
                                                    "cam18Activated", "cam19Activated"}));
    EXPECT_EQ(countAfterFrame, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 6, 6})) << "one more each frame";
    // Starting a gate does not wait for the one before it to finish; all six run side by side.
    EXPECT_EQ(rig.cams->PlayingCount(), 6);
    // Long enough for the last to start, one second at most of preWait and the sequence itself.
    rig.Run(8);
    EXPECT_EQ(rig.cams->PlayingCount(), 0);
    EXPECT_EQ(rig.CamerasOn(), 0);
    EXPECT_FALSE(rig.On("Panel"));
    for (const char* arrow : {"MouseSpawnerArrow", "MouseArrow", "KeyboardS", "CashierPoint", "Hr", "Upgrade"}) EXPECT_TRUE(rig.On(arrow)) << arrow;
}

TEST(PlayerCamDetectTest, AMoneyGateOpensOnlyOnTheExactPrice) {
    testing_support::TempStore store;
    CamRig rig;
    // Goes from 70 to 80 without a frame at 75. The price is compared for equality, so having more
    // than enough opens nothing.
    rig.money->moneyAmount = 70;
    rig.Run(2);
    rig.money->moneyAmount = 80;  // stepped over 75
    rig.Run(3);
    EXPECT_TRUE(rig.played.empty());
    EXPECT_FALSE(rig.cams->cam3Activated);
    // Back on the exact amount, one step is enough; the missed price has not used up the gate.
    rig.money->moneyAmount = 75;
    rig.scene.Step(kDt);
    EXPECT_EQ(rig.played, std::vector<std::string>{"cam3Activated"});
    // Money is a condition for starting only, so leaving the price does not cut the sequence
    // short.
    rig.money->moneyAmount = 90;  // a sequence under way plays out
    rig.Run(1.5f);
    EXPECT_TRUE(rig.On("cam3"));
    rig.Run(5);
    EXPECT_TRUE(rig.On("KeyboardS"));
    EXPECT_EQ(store.Store().GetInt("cam3Activated"), 1);
}

TEST(PlayerCamDetectTest, TwoGatesOfOnePriceOverlapAndTheFirstToCutBackHidesThePanel) {
    testing_support::TempStore store;
    CamRig rig;
    rig.Run(2);
    // At 120, kb opens cam4Activated and kbSpawner opens cam20Activated, so this one amount makes
    // two gates due.
    rig.kb->IsActive = true;
    rig.kbSpawner->IsActive = true;
    rig.money->moneyAmount = 120;
    // A frame starts one gate at most, so the second follows a frame later and stays one frame
    // behind throughout.
    rig.scene.Step(kDt);
    EXPECT_EQ(rig.played, std::vector<std::string>{"cam4Activated"});
    rig.scene.Step(kDt);
    EXPECT_EQ(rig.played, (std::vector<std::string>{"cam4Activated", "cam20Activated"})) << "the next frame's pass";
    EXPECT_TRUE(rig.On("cam4"));
    EXPECT_TRUE(rig.On("cam21"));
    EXPECT_EQ(rig.View(), rig.CameraOf("cam21")) << "the later cut is in view";
    EXPECT_TRUE(rig.On("Text2"));
    EXPECT_TRUE(rig.On("Text8"));
    // Up to the frame where the first sequence cuts back.
    while (rig.On("cam4")) rig.scene.Step(kDt);
    // The loop stops on the very frame in which cam4 goes off. The panel is shared and simply
    // switched, with no count of its users, so the first sequence hides it for both.
    EXPECT_FALSE(rig.On("Panel")) << "hidden by the first to cut back";
    EXPECT_TRUE(rig.On("cam21")) << "while the second still shows its camera";
    // An arrow comes on in the same frame as its own cut back, so only the first sequence's arrow
    // is showing yet.
    EXPECT_TRUE(rig.On("KeyboardSpawner"));
    EXPECT_FALSE(rig.On("CashierHire"));
    // The one-frame lag again: the second sequence now cuts back, and with no sequence camera left
    // the view returns to the game camera.
    rig.scene.Step(kDt);
    EXPECT_FALSE(rig.On("cam21"));
    EXPECT_TRUE(rig.On("CashierHire"));
    EXPECT_EQ(rig.View(), rig.gameCamera);
    rig.Run(4);
    // Overlapping sequences still run to their own ends, and each stores its own key.
    EXPECT_EQ(store.Store().GetInt("cam4Activated"), 1);
    EXPECT_EQ(store.Store().GetInt("cam20Activated"), 1);
    EXPECT_EQ(rig.played.size(), 2u);
}

TEST(PlayerCamDetectTest, AGateStoredAsShownIsPassedOverAndOnlyAOneCounts) {
    testing_support::TempStore store;
    // Written before the rig exists, as if by an earlier run.
    store.Store().SetInt("cam14Activated", 1);  // gate 15's key
    // Only the value 1 marks a gate as shown; with 2 stored this gate must still play.
    store.Store().SetInt("cam3Activated", 2);
    CamRig rig;
    // Opens cam14Activated for three seconds, which would be ample if its key were not stored.
    rig.money->moneyAmount = 2670;
    rig.wash->IsActive = true;
    rig.Run(3);
    EXPECT_TRUE(rig.played.empty());
    rig.money->moneyAmount = 75;
    rig.Run(0.5f);
    EXPECT_EQ(rig.played, std::vector<std::string>{"cam3Activated"});
}

TEST(PlayerCamDetectTest, MissingReferencesAreReportedOnceAndNothingPlays) {
    testing_support::TempStore store;
    // Capturing starts before the scene loads, so warnings raised during loading are counted as
    // well.
    engine::LogCapture log;
    engine::Scene scene;
    PlayerCamDetect* cams = nullptr;
    // Every reference is left unset, so each gate has to cope with a missing source without
    // starting.
    scene.Load([&](engine::Scene& s) { cams = &s.CreateObject("Cams").AddComponent<PlayerCamDetect>(); });
    int played = 0;
    cams->GatePlayed.Subscribe([&](std::string_view) { ++played; });
    for (int i = 0; i < 60; ++i) scene.Step(kDt);
    // The total is remembered, not compared with a fixed number; the next 60 frames, three
    // seconds, must add nothing to it.
    const std::size_t warnings = log.Count(engine::LogLevel::Warning);
    EXPECT_GT(warnings, 0u);
    EXPECT_TRUE(log.Contains("Cams: PlayerCamDetect.splashManager is not set"));
    EXPECT_TRUE(log.Contains("Cams: PlayerCamDetect.moneyManager is not set"));
    for (int i = 0; i < 60; ++i) scene.Step(kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings) << "not once a frame";
    EXPECT_EQ(played, 0);
}

// Tutorial cameras and timed activations ---------------------------------------------------------

TEST(TutorialControllerTest, TouchesCam1AtStartAndCam2OnceTheMouseShelfIsOpen) {
    // Declared before the scene and so destroyed after it, since the recorders in the scene write
    // to this log.
    testing_support::CallLog calls;
    engine::Scene scene;
    TutorialController* tutorial = nullptr;
    MouseBool* mouse = nullptr;
    GameObject *cam1 = nullptr, *cam2 = nullptr;
    scene.Load([&](engine::Scene& s) {
        cam1 = &s.CreateObject("cam1");
        cam1->AddComponent<testing_support::Recorder>(calls);
        cam1->SetActive(false);
        cam2 = &s.CreateObject("cam2");
        cam2->AddComponent<testing_support::Recorder>(calls);
        cam2->SetActive(false);
        mouse = &Held<MouseBool>(s, "Mouse");
        tutorial = &s.CreateObject("Tutorial").AddComponent<TutorialController>();
        tutorial->cam1 = cam1;
        tutorial->cam2 = cam2;
        // The field takes the mouse shelf's flag in spite of its name; setting it is what releases
        // the cam2 touch.
        tutorial->kbBool = mouse;
    });
    // Counts over the whole log from loading onwards, so a call made during setup would show up
    // too.
    const auto count = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
    scene.Step(kDt);
    // The camera goes on and off within one step, so ActiveSelf never shows it between steps; the
    // recorded calls are the only trace.
    EXPECT_EQ(count("cam1.OnEnable"), 1);
    EXPECT_EQ(count("cam1.OnDisable"), 1);
    EXPECT_FALSE(cam1->ActiveSelf()) << "on and off in one step";
    EXPECT_EQ(count("cam2.OnEnable"), 0);
    mouse->IsActive = true;
    // Several frames with the flag held, to show that cam2 is touched once and not on each frame.
    for (int i = 0; i < 5; ++i) scene.Step(kDt);
    EXPECT_EQ(count("cam2.OnEnable"), 1) << "once";
    EXPECT_FALSE(cam2->ActiveSelf());
    EXPECT_TRUE(tutorial->cam2Activated);
}

TEST(CinematicContTest, SwitchesObjectsOnOneByOneAtTheInterval) {
    engine::Scene scene;
    std::vector<GameObject*> objects;
    CinematicCont* cinematic = nullptr;
    scene.Load([&](engine::Scene& s) {
        // The interval is not set here, so the ten seconds checked below are the component's own
        // default.
        cinematic = &s.CreateObject("Cinematic").AddComponent<CinematicCont>();
        for (const char* name : {"A", "B", "C"}) {
            GameObject& o = s.CreateObject(name);
            o.SetActive(false);
            objects.push_back(&o);
            cinematic->objectsToActivate.push_back(&o);
        }
        s.CreateObject("Empty").AddComponent<CinematicCont>();  // nothing to do, nothing breaks
    });
    // -1 means not yet seen on; the test on it in the loop keeps the first time and ignores later
    // frames.
    std::vector<float> switchedAt(3, -1);
    // 800 steps are 40 seconds, ten more than the third object needs.
    for (int i = 0; i < 800; ++i) {
        scene.Step(kDt);
        for (std::size_t k = 0; k < 3; ++k)
            if (switchedAt[k] < 0 && objects[k]->ActiveSelf()) switchedAt[k] = scene.GetTime().TimeSinceStart();
    }
    // Due at 10, 20 and 30 seconds. Two frames of slack, 0.1 seconds, cover the whole-frame steps
    // and the rounding of summed times.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(switchedAt[k], 10.0f * float(k + 1), 2 * kDt) << k;
    // Ends one past the last index, which equals the length of the list, and stays there for the
    // remaining ten seconds.
    EXPECT_EQ(cinematic->currentIndex, 3);
}

}  // namespace
