// The interface shell: loading progress and screen, the panel switcher, the sound setting and
// the animated switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/ui/AudioOutput.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/shell/Audio.h"
#include "game/shell/ClickBinding.h"
#include "game/shell/ControllerUI.h"
#include "game/shell/LoadingProgress.h"
#include "game/shell/SplashManager.h"
#include "game/shell/SwitchToggle.h"
#include "game/shell/UIManager.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector2;

namespace {

// Checks visible behaviour by driving real objects and reading back what a player would see or
// what was stored. The loading progress tests work on a plain object, while the others use a
// fixture struct that builds its scene inside the Load callback and keeps raw pointers to the
// objects it made, so those pointers are good only while the fixture lives. Time moves only when a
// test steps the scene, in frames of kDt (0.02 s), which turns durations into frame counts: 100
// steps are 2 s. Taps go through the scene's UiInput service followed by one frame, and the sound
// tests carry state from one scene to the next through a TempStore.
constexpr float kDt = 0.02f;

// Loading progress -------------------------------------------------------------------------------

TEST(LoadingProgressTest, WeightedStepsAndAFullBarOnlyWhenAllAreDone) {
    LoadingProgress p;
    p.AddStep("save");
    // The weights add up to 1 + 2 + 997 = 1000, so one unit of weight is 0.1 percent. The step
    // added without a weight counts as 1.
    p.AddStep("store", 2);
    p.AddStep("navigation", 997);
    EXPECT_FLOAT_EQ(p.Percent(), 0);
    EXPECT_EQ(p.CurrentStep(), "save");
    p.CompleteStep("save");
    EXPECT_FLOAT_EQ(p.Percent(), 0.1f);
    p.SetStepProgress("store", 0.5f);
    // Store at 0.5 adds 2 * 0.5 = 1 unit to the finished save, hence 0.2 percent below. Accepting
    // the later 0.25 would give 0.15.
    p.SetStepProgress("store", 0.25f);  // never goes back
    EXPECT_FLOAT_EQ(p.Percent(), 0.2f);
    p.CompleteStep("store");
    // 3 + 997 * 0.99999 is about 999.99 of 1000, or 99.999 percent: close enough to full that
    // rounding up would show.
    p.SetStepProgress("navigation", 0.99999f);
    EXPECT_LT(p.Percent(), 100.0f) << "a step still running never shows a full bar";
    EXPECT_FALSE(p.IsComplete());
    EXPECT_EQ(p.CurrentStep(), "navigation");
    p.SetStepProgress("navigation", 7);  // clamped
    // Compared exactly, unlike the partial values: a finished load has to give 100 itself and not
    // a sum that lands just beside it.
    EXPECT_EQ(p.Percent(), 100.0f);
    EXPECT_TRUE(p.IsComplete());
    EXPECT_EQ(p.CurrentStep(), "");
}

TEST(LoadingProgressTest, BadStepsAreRefusedByName) {
    LoadingProgress p;
    p.AddStep("save");
    // Runs the call and gives the name of the refused argument, or "no error" when nothing was
    // thrown, so a missing check fails with readable text. Another exception type is not caught
    // here and fails the test by itself.
    const auto argument = [](auto call) {
        try {
            call();
        } catch (const engine::ArgumentError& e) {
            return e.ArgumentName();
        }
        // Wrapped in std::string because the returns of a lambda with a deduced type must agree; a
        // bare literal would deduce const char*.
        return std::string("no error");
    };
    EXPECT_EQ(argument([&] { p.AddStep("save"); }), "name");
    EXPECT_EQ(argument([&] { p.AddStep("store", 0); }), "weight");
    EXPECT_EQ(argument([&] { p.CompleteStep("typo"); }), "name");
    // With no steps there is nothing to wait for, so an empty progress counts as complete instead
    // of blocking for good.
    EXPECT_TRUE(LoadingProgress{}.IsComplete()) << "nothing to load";
}

// Loading screen ---------------------------------------------------------------------------------

struct SplashScene {
    engine::Scene scene;
    SplashManager* splash = nullptr;
    GameObject* screen = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* value = nullptr;
    engine::Text* narrator = nullptr;
    // Shared between the fixture and the splash component, so a test can report steps from outside
    // while the screen reads the same object.
    std::shared_ptr<LoadingProgress> progress = std::make_shared<LoadingProgress>();
    int loadedEvents = 0;

    // Both steps get the same weight, so finishing one puts the target at 50 percent. The Loaded
    // handler captures this, so the fixture must stay where it was built and not be copied or
    // moved.
    explicit SplashScene(float fillSpeed = 100, bool withProgress = true) {
        progress->AddStep("save");
        progress->AddStep("store");
        scene.Load([&](engine::Scene& s) {
            screen = &s.CreateObject("LoadingScreen");
            splash = &screen->AddComponent<SplashManager>();
            bar = &s.CreateObject("Bar", &screen->GetTransform()).AddComponent<engine::Image>();
            bar->SetType(engine::ImageType::Filled);
            value = &s.CreateObject("Value", &screen->GetTransform()).AddComponent<engine::Text>();
            narrator = &s.CreateObject("Narrator", &screen->GetTransform()).AddComponent<engine::Text>();
            splash->FillingBar = bar;
            splash->Value = value;
            splash->Narratore = narrator;
            splash->fillSpeed = fillSpeed;
            // When skipped, the component's progress keeps its default, which is the case of a
            // screen with nothing to follow.
            if (withProgress) splash->progress = progress;
            splash->Loaded.Subscribe([this] { ++loadedEvents; });
            // Sits on an object of its own, not under the loading screen, so deactivating the
            // screen does not deactivate the controller too.
            auto& controller = s.CreateObject("ControllerUI").AddComponent<ControllerUI>();
            controller.manager = splash;
            controller.ScreenSplash = screen;
        });
    }
};

TEST(SplashTest, BarFollowsTheReportedStepsNeverAhead) {
    SplashScene s(/*fillSpeed*/ 100);
    s.scene.Step(kDt);
    EXPECT_EQ(s.value->GetText(), "0%");
    EXPECT_FLOAT_EQ(s.bar->FillAmount(), 0);
    // Two seconds of frames at a non-zero speed: a bar driven by time alone would have moved by
    // now.
    for (int i = 0; i < 100; ++i) s.scene.Step(kDt);
    EXPECT_EQ(s.value->GetText(), "0%") << "nothing reported, nothing shown";
    s.progress->CompleteStep("save");
    for (int i = 0; i < 100; ++i) s.scene.Step(kDt);
    EXPECT_EQ(s.value->GetText(), "50%");
    EXPECT_FLOAT_EQ(s.bar->FillAmount(), 0.5f);
    EXPECT_FALSE(s.splash->GameLoaded);
    EXPECT_TRUE(s.screen->ActiveSelf());

    s.progress->CompleteStep("store");
    s.scene.Step(kDt);
    // Two frames after the target jumps from 50 to 100 the bar must have started but covered less
    // than 10 points, which tells a steady fill from a jump.
    s.scene.Step(kDt);
    EXPECT_GT(s.bar->FillAmount(), 0.5f);
    EXPECT_LT(s.bar->FillAmount(), 0.6f) << "the bar moves at its speed, not in one jump";
    int frames = 0;
    // The cap of 200 frames (4 s) turns a load that never finishes into a failed assertion below
    // instead of a hanging test.
    while (!s.splash->GameLoaded && frames < 200) {
        s.scene.Step(kDt);
        ++frames;
    }
    ASSERT_TRUE(s.splash->GameLoaded);
    EXPECT_EQ(s.value->GetText(), "100%");
    EXPECT_FLOAT_EQ(s.bar->FillAmount(), 1);
    // Counts calls, so a Loaded event that was raised again in a later frame of the loop's last
    // step or before would show as 2.
    EXPECT_EQ(s.loadedEvents, 1);
    s.scene.Step(kDt);
    EXPECT_FALSE(s.screen->ActiveSelf()) << "hidden in the same or the next frame";
}

TEST(SplashTest, ALoadFinishedBeforeTheFirstFrameFillsAtOnceWithoutASpeed) {
    // A speed of 0 means no animation, not a bar that stands still: the fill goes to its target at
    // once.
    SplashScene s(/*fillSpeed*/ 0);
    s.progress->CompleteStep("save");
    s.progress->CompleteStep("store");
    s.scene.Step(kDt);
    EXPECT_EQ(s.value->GetText(), "0%") << "the first frame shows the start";
    s.scene.Step(kDt);
    s.scene.Step(kDt);
    EXPECT_TRUE(s.splash->GameLoaded);
    EXPECT_EQ(s.value->GetText(), "100%");
}

TEST(SplashTest, WithoutProgressTheGameIsNotHeldBehindTheScreen) {
    SplashScene s(/*fillSpeed*/ 0, /*withProgress*/ false);
    // With no progress object there is no step that could ever be reported, so waiting for one
    // would keep the screen up forever.
    for (int i = 0; i < 5; ++i) s.scene.Step(kDt);
    EXPECT_TRUE(s.splash->GameLoaded);
}

TEST(SplashTest, NarratorCyclesTheDotsEveryThreeTenths) {
    SplashScene s;
    std::vector<std::string> shown;
    // 2.5 s is 125 frames. Eight text changes 0.3 s apart end at 2.4 s and a ninth would come at
    // 2.7 s, so the window holds exactly two rounds of the dots.
    for (int i = 0; i < int(2.5f / kDt); ++i) {
        s.scene.Step(kDt);
        // Stores a text only when it differs from the last one stored, which reduces the frames to
        // the sequence of changes while still letting the same text return in the second round.
        if (shown.empty() || shown.back() != s.narrator->GetText()) shown.push_back(s.narrator->GetText());
    }
    const std::vector<std::string> expected = {"", "Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading.", "Loading..", "Loading..."};
    EXPECT_EQ(shown, expected);
}

// Panel switcher ---------------------------------------------------------------------------------

struct PanelScene {
    // Panels are created active and nothing in the fixture hides them, so their hidden state at
    // the start has to come from the UIManager.
    engine::Scene scene;
    UIManager* ui = nullptr;
    GameObject *settings = nullptr, *settingsButton = nullptr, *upgrades = nullptr, *staff = nullptr, *orders = nullptr;
    engine::Button* close = nullptr;
    engine::Button* open = nullptr;

    // Makes a 100 by 100 element. Both anchors sit on the same corner of the parent, so the
    // position is an offset from that corner and does not depend on the parent's size.
    static GameObject& Element(engine::Scene& s, const std::string& name, engine::Transform& parent, Vector2 at) {
        GameObject& o = s.CreateObject(name, &parent);
        auto& r = o.AddComponent<engine::UiRect>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta({100, 100});
        r.SetAnchoredPosition(at);
        return o;
    }

    PanelScene() {
        // A fixed screen size keeps the tap coordinates in the tests in line with the element
        // positions given below.
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        scene.Load([&](engine::Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            settingsButton = &Element(s, "SettingsButton", canvas.GetTransform(), {900, 900});
            open = &settingsButton->AddComponent<engine::Button>();
            settings = &Element(s, "SettingsPanel", canvas.GetTransform(), {500, 500});
            upgrades = &Element(s, "PlayerUpgradePanel", canvas.GetTransform(), {500, 500});
            close = &Element(s, "Close", upgrades->GetTransform(), {100, 100}).AddComponent<engine::Button>();
            // Staff and order panels get no rectangle because the tests open and close them by
            // calls, not by taps.
            staff = &s.CreateObject("StaffUpgradePanel", &canvas.GetTransform());
            orders = &s.CreateObject("OrderPanel", &canvas.GetTransform());
            ui = &s.CreateObject("UIManager").AddComponent<UIManager>();
            ui->settingsPanel = settings;
            ui->settingsButton = settingsButton;
            ui->playerUpgradePanel = upgrades;
            ui->staffUpgradePanel = staff;
            ui->OrderPanel = orders;
            BindClick(*open, engine::Ref<UIManager>(ui), &UIManager::OpenSettingsPanel);
            BindClick(*close, engine::Ref<UIManager>(ui), &UIManager::ClosePlayerUpgradePanel);
        });
        // One frame runs before a test looks, so the manager has set its starting state by the
        // time the constructor returns.
        scene.Step(kDt);
    }
    // Press and release use the same pointer and the same point, which makes them a click; the
    // frame afterwards lets its effects settle before the caller checks.
    void Tap(Vector2 at) {
        auto& input = scene.Service<engine::UiInput>();
        input.PointerDown(0, at);
        input.PointerUp(0, at);
        scene.Step(kDt);
    }
};

TEST(UIManagerTest, PanelsStartHiddenAndOpenAndCloseInPairs) {
    PanelScene s;
    for (GameObject* panel : {s.settings, s.upgrades, s.staff, s.orders}) EXPECT_FALSE(panel->ActiveSelf()) << panel->Name();
    EXPECT_TRUE(s.settingsButton->ActiveSelf());
    EXPECT_FALSE(s.ui->AnyPanelOpen());

    s.Tap({900, 900});
    EXPECT_TRUE(s.settings->ActiveSelf());
    EXPECT_FALSE(s.settingsButton->ActiveSelf()) << "the button hides while its panel shows";
    EXPECT_TRUE(s.ui->AnyPanelOpen());
    s.ui->CloseSettingsPanel();
    EXPECT_FALSE(s.settings->ActiveSelf());
    EXPECT_TRUE(s.settingsButton->ActiveSelf());

    // Ties a panel to the member functions that open and close it, so one loop covers the panels
    // with no button to swap. Settings is tested separately above because its button must hide and
    // return.
    struct Pair {
        GameObject* panel;
        void (UIManager::*open)();
        void (UIManager::*close)();
    };
    for (const Pair& p : {Pair{s.upgrades, &UIManager::OpenPlayerUpgradePanel, &UIManager::ClosePlayerUpgradePanel},
                          Pair{s.staff, &UIManager::OpenStaffUpgradePanel, &UIManager::CloseStaffUpgradePanel}}) {
        (s.ui->*p.open)();
        EXPECT_TRUE(p.panel->ActiveSelf());
        EXPECT_TRUE(s.ui->AnyPanelOpen());
        (s.ui->*p.close)();
        EXPECT_FALSE(p.panel->ActiveSelf());
    }
    // The panel is activated without going through the manager, so AnyPanelOpen has to reflect the
    // panel's real state and not just remember the manager's own Open calls.
    s.orders->SetActive(true);  // the order stand opens it
    EXPECT_TRUE(s.ui->AnyPanelOpen());
    s.ui->CloseOrderPanel();
    EXPECT_FALSE(s.orders->ActiveSelf());
    EXPECT_FALSE(s.ui->AnyPanelOpen());
}

TEST(UIManagerTest, CloseButtonOnThePanelIsReachedByATap) {
    PanelScene s;
    s.ui->OpenPlayerUpgradePanel();
    // Gives the scene a frame with the panel shown before the tap, since the button's parent was
    // inactive until now.
    s.scene.Step(kDt);
    s.Tap({600, 600});  // the close button, 100 in from the panel's corner
    EXPECT_FALSE(s.upgrades->ActiveSelf());
}

// Sound setting ----------------------------------------------------------------------------------

struct SoundScene {
    engine::Scene scene;
    Audio* audio = nullptr;
    engine::Toggle* toggle = nullptr;
    GameObject* sounds = nullptr;

    // The parameter is the switch's state as placed in the scene, before any stored setting is
    // applied; tests set it opposite to the stored value to see which one wins.
    explicit SoundScene(bool toggleAuthoredOn = true) {
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        scene.Load([&](engine::Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            GameObject& t = s.CreateObject("SoundToggle", &canvas.GetTransform());
            auto& r = t.AddComponent<engine::UiRect>();
            r.SetAnchors({0, 0}, {0, 0});
            r.SetAnchoredPosition({500, 500});
            toggle = &t.AddComponent<engine::Toggle>(toggleAuthoredOn);
            sounds = &s.CreateObject("Sounds");
            // Looping, so the source does not end by itself and a playing count of 0 can only come
            // from switching the sound off.
            sounds->AddComponent<engine::AudioSource>("music").SetLoop(true);
            // Kept apart from the Sounds object, which gets deactivated when the sound is off; the
            // component must stay active to turn it on again.
            audio = &s.CreateObject("Audio").AddComponent<Audio>();
            audio->sesToggleDugme = toggle;
            audio->obje = sounds;
        });
        scene.Step(kDt);
    }
    bool Muted() { return scene.Service<engine::AudioOutput>().IsMuted(); }
    void Tap() {
        auto& input = scene.Service<engine::UiInput>();
        input.PointerDown(0, {500, 500});
        input.PointerUp(0, {500, 500});
        scene.Step(kDt);
    }
};

TEST(AudioTest, OnAtFirstStartOffIsStoredAndKeptAtTheNextStart) {
    // Declared before the scenes so that it outlives them, and reopened between them to stand for
    // a restart of the game.
    testing_support::TempStore store;
    {
        SoundScene s;
        EXPECT_TRUE(s.audio->seslerAcik);
        EXPECT_TRUE(s.sounds->ActiveSelf());
        EXPECT_FALSE(s.Muted());
        // Being on by default is not written down; the key appears only after the player changes
        // the setting.
        EXPECT_FALSE(store.Store().HasKey("SesDurumu"));
        s.Tap();
        EXPECT_FALSE(s.toggle->IsOn());
        EXPECT_FALSE(s.audio->seslerAcik);
        EXPECT_FALSE(s.sounds->ActiveSelf());
        EXPECT_TRUE(s.Muted()) << "the output the sound device plays from is silenced";
        EXPECT_EQ(s.scene.Service<engine::AudioOutput>().PlayingCount(), 0u);
    }
    store.Reopen();
    // The fallback of -1 separates a missing key from a stored 0, which a fallback of 0 would
    // hide.
    EXPECT_EQ(store.Store().GetInt("SesDurumu", -1), 0);
    {
        // The switch is again placed as on, so finding it off below proves that the stored value
        // was applied to it.
        SoundScene s;
        EXPECT_FALSE(s.audio->seslerAcik);
        EXPECT_FALSE(s.sounds->ActiveSelf());
        EXPECT_TRUE(s.Muted());
        EXPECT_FALSE(s.toggle->IsOn()) << "the switch shows the stored setting";
        // If the switch still showed on while the sound was off, this press would turn it off and
        // a second one would be needed.
        s.Tap();
        EXPECT_TRUE(s.audio->seslerAcik) << "one press turns it back on";
        EXPECT_TRUE(s.sounds->ActiveSelf());
        EXPECT_FALSE(s.Muted());
    }
    store.Reopen();
    EXPECT_EQ(store.Store().GetInt("SesDurumu", -1), 1);
}

TEST(AudioTest, OnlyAStoredOneMeansOn) {
    testing_support::TempStore store;
    // 2 stands for a value other than 0 and 1: it must read as off, so a plain non-zero test would
    // not do.
    for (int stored : {0, 2}) {
        store.Store().SetInt("SesDurumu", stored);
        SoundScene s;
        EXPECT_FALSE(s.audio->seslerAcik) << stored;
    }
    store.Store().SetInt("SesDurumu", 1);
    // The reverse mismatch: stored on, placed off. The stored value has to win here as well.
    SoundScene s(/*toggleAuthoredOn*/ false);
    EXPECT_TRUE(s.audio->seslerAcik);
    EXPECT_TRUE(s.toggle->IsOn());
}

// Animated switch --------------------------------------------------------------------------------

struct SwitchScene {
    engine::Scene scene;
    engine::Toggle* toggle = nullptr;
    engine::UiRect* handle = nullptr;
    engine::Image* background = nullptr;
    engine::Image* knob = nullptr;
    // These off colours go to the images, not to SwitchToggle, which is given only the on colours.
    const engine::Color offBackground{0.5f, 0.5f, 0.5f, 1}, onBackground{0.2f, 0.8f, 0.3f, 1};
    const engine::Color offKnob{0.9f, 0.9f, 0.9f, 1}, onKnob{1, 1, 0, 1};

    explicit SwitchScene(bool startsOn) {
        scene.Load([&](engine::Scene& s) {
            GameObject& root = s.CreateObject("Switch");
            root.AddComponent<engine::UiRect>();
            toggle = &root.AddComponent<engine::Toggle>(startsOn);
            GameObject& track = s.CreateObject("Track", &root.GetTransform());
            track.AddComponent<engine::UiRect>();
            background = &track.AddComponent<engine::Image>();
            background->SetColor(offBackground);
            GameObject& h = s.CreateObject("Handle", &track.GetTransform());
            handle = &h.AddComponent<engine::UiRect>();
            // The off position. The on position is its mirror image, so -30 becomes 30 without
            // being set anywhere.
            handle->SetAnchoredPosition({-30, 0});
            knob = &h.AddComponent<engine::Image>();
            knob->SetColor(offKnob);
            // Added after the handle and images have their off look, because that look is what the
            // switch must return to later.
            auto& sw = root.AddComponent<SwitchToggle>();
            sw.uiHandleRectTransform = handle;
            sw.backgroundActiveColor = onBackground;
            sw.handleActiveColor = onKnob;
        });
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.25 s is 12.5 frames and
        // runs 13. It also keeps a quotient just under a whole number from losing a frame.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
};

// Compares by channel with a small tolerance, since colours reached by blending may differ from
// the target in the last digits.
void ExpectColor(engine::Color a, engine::Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

TEST(SwitchToggleTest, StartingOnPlaysTheOnAnimation) {
    SwitchScene s(/*startsOn*/ true);
    s.Run(0.2f);
    EXPECT_GT(s.handle->AnchoredPosition().x, -30.0f) << "on its way";
    // 10 + 13 frames make 0.46 s, by which time the handle and its colour must have arrived. The
    // background gets another 0.2 s before it is checked.
    s.Run(0.25f);
    EXPECT_NEAR(s.handle->AnchoredPosition().x, 30.0f, 1e-4f);
    ExpectColor(s.knob->GetColor(), s.onKnob);
    s.Run(0.2f);
    ExpectColor(s.background->GetColor(), s.onBackground);
}

TEST(SwitchToggleTest, SwitchingOffGoesBackToTheLookItWasCreatedWith) {
    SwitchScene s(/*startsOn*/ false);
    s.Run(0.1f);
    // Compared exactly, because with no animation running the position must be untouched, not
    // merely close.
    EXPECT_EQ(s.handle->AnchoredPosition().x, -30.0f) << "an off switch does not move at start";
    s.toggle->Click();
    s.Run(0.1f);
    // The handle is between its ends here. Taking the off look from this moment, or letting the
    // first animation run on, would leave the switch somewhere other than at -30 with its off
    // colours.
    s.toggle->Click();  // back before the first animation ended
    s.Run(0.7f);
    EXPECT_NEAR(s.handle->AnchoredPosition().x, -30.0f, 1e-4f);
    ExpectColor(s.background->GetColor(), s.offBackground);
    ExpectColor(s.knob->GetColor(), s.offKnob);
}

}  // namespace
