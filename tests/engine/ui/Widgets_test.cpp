/*
 * Checks the UI widgets through their public calls: clicks on buttons and toggles, fill values and
 * rectangles of images, and the size of a text. One table of activation states feeds the click
 * tests of both clickable widgets, so a rule about when a widget reacts is held against Button and
 * Toggle alike. Those loops build a fresh scene per case, which keeps handlers and counts from
 * leaking into the next one. Events are observed by subscribing lambdas that count calls or
 * collect the values passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// The first four flags are the state to set up, and reacts is the answer expected from Click(). In
// the table below, each row after the first switches off exactly one flag, so a failure points at
// the condition that was ignored.
struct ActivationCase {
    std::string name;
    bool interactable;
    bool enabled;
    bool objectActive;
    bool parentActive;
    bool reacts;
};

const std::vector<ActivationCase> kActivationCases = {
    {"all on", true, true, true, true, true},
    {"not interactable", false, true, true, true, false},
    {"component disabled", true, false, true, true, false},
    {"object inactive", true, true, false, true, false},
    {"panel above inactive", true, true, true, false, false},
};

// A widget on an object under a panel, in the state a case asks for.
template <class W>
W& MakeWidget(Scene& scene, const ActivationCase& c) {
    GameObject& panel = scene.CreateObject("Panel");
    GameObject& go = scene.CreateObject("Widget", &panel.GetTransform());
    W& w = go.AddComponent<W>();
    w.SetInteractable(c.interactable);
    w.SetEnabled(c.enabled);
    // The widget's own flag and the panel's are set apart: in "panel above inactive" the widget
    // object itself stays active, and just its parent is off.
    go.SetActive(c.objectActive);
    panel.SetActive(c.parentActive);
    return w;
}

TEST(ButtonTest, ClickRaisesOnlyWhenInteractableAndActive) {
    for (const auto& c : kActivationCases) {
        Scene scene;
        Button& button = MakeWidget<Button>(scene, c);
        int clicks = 0;
        button.onClick.Subscribe([&] { ++clicks; });
        // Click() reports whether it took effect, so the return value and the handler count must
        // agree.
        EXPECT_EQ(button.Click(), c.reacts) << c.name;
        EXPECT_EQ(clicks, c.reacts ? 1 : 0) << c.name;
    }
}

TEST(ButtonTest, EveryHandlerHearsTheClickAndRemovedOnesDoNot) {
    Scene scene;
    Button& button = scene.CreateObject("Buy").AddComponent<Button>();
    std::vector<std::string> calls;
    button.onClick.Subscribe([&] { calls.push_back("first"); });
    const SubscriptionId second = button.onClick.Subscribe([&] { calls.push_back("second"); });
    button.Click();
    button.onClick.Unsubscribe(second);
    button.Click();
    // The first click reaches both handlers in the order they subscribed; the second comes after
    // the removal and adds just "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST(ToggleTest, ClickFlipsOnlyWhenInteractableAndActive) {
    for (const auto& c : kActivationCases) {
        Scene scene;
        Toggle& toggle = MakeWidget<Toggle>(scene, c);
        std::vector<bool> heard;
        toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
        EXPECT_EQ(toggle.Click(), c.reacts) << c.name;
        EXPECT_EQ(toggle.IsOn(), c.reacts) << c.name;
        // The toggle is created without an argument and starts off, so an accepted click is heard
        // as a single true.
        EXPECT_EQ(heard, c.reacts ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
    }
}

struct ToggleCase {
    std::string name;
    bool start;
    bool set;
    bool notify;
    std::vector<bool> heard;
};

TEST(ToggleTest, ValueChangesNotifyUnlessToldNot) {
    const std::vector<ToggleCase> cases = {
        {"off to on", false, true, true, {true}},
        {"on to off", true, false, true, {false}},
        {"same value is silent", true, true, true, {}},
        {"without notify", false, true, false, {}},
        {"without notify, on to off", true, false, false, {}},
    };
    for (const auto& c : cases) {
        Scene scene;
        Toggle& toggle = scene.CreateObject("Sound").AddComponent<Toggle>(c.start);
        std::vector<bool> heard;
        // Subscribing after construction keeps the start value out of the list, which then holds
        // just what the set call causes.
        toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
        if (c.notify)
            toggle.SetIsOn(c.set);
        else
            toggle.SetIsOnWithoutNotify(c.set);
        EXPECT_EQ(toggle.IsOn(), c.set) << c.name;
        EXPECT_EQ(heard, c.heard) << c.name;
    }
}

TEST(ToggleTest, ValueCanBeSetWhileNotInteractable) {
    // Restoring a saved setting must work even on a locked control.
    Scene scene;
    Toggle& toggle = scene.CreateObject("Sound").AddComponent<Toggle>();
    toggle.SetInteractable(false);
    int heard = 0;
    toggle.onValueChanged.Subscribe([&](bool) { ++heard; });
    toggle.SetIsOn(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(heard, 1);
}

TEST(ImageTest, FillAmountIsClamped) {
    struct Case {
        float set, expected;
    };
    // Infinity ends at 1 like other large values. NaN compares false with everything, so a clamp
    // made of plain comparisons could let it through; 0 is expected.
    const std::vector<Case> cases = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1},
                                     {std::numeric_limits<float>::infinity(), 1}, {std::nanf(""), 0}};
    Scene scene;
    Image& image = scene.CreateObject("Bar").AddComponent<Image>("bar");
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.expected) << c.set;
    }
}

TEST(ImageTest, FilledRectShowsThePartFromTheOrigin) {
    Scene scene;
    Image& image = scene.CreateObject("Bar").AddComponent<Image>();
    const Rect full{100, 50, 200, 40};
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FilledRect(full), full);  // a simple image ignores the fill
    image.SetType(ImageType::Filled);
    // A quarter of the width 200 is 50, kept at the left edge x = 100.
    EXPECT_EQ(image.FilledRect(full), (Rect{100, 50, 50, 40}));
    image.SetFillOrigin(FillOrigin::Right);
    // From the right the same 50 units start at 100 + 200 - 50 = 250.
    EXPECT_EQ(image.FilledRect(full), (Rect{250, 50, 50, 40}));
    // The method goes first because origins are checked against the current method, and changing
    // the method can reset the origin.
    image.SetFillMethod(FillMethod::Vertical);
    image.SetFillOrigin(FillOrigin::Top);
    // A quarter of the height 40 is 10, and the top part starts at 50 + 40 - 10 = 80, so y grows
    // upwards.
    EXPECT_EQ(image.FilledRect(full), (Rect{100, 80, 200, 10}));
}

TEST(ImageTest, FillOriginMustExistForTheMethod) {
    Scene scene;
    Image& image = scene.CreateObject("Meter").AddComponent<Image>();
    // The method a new image starts with has no origin 2, while Radial360 below accepts 3.
    ui_test::ExpectArgumentError([&] { image.SetFillOrigin(2); }, "fillOrigin");
    image.SetFillMethod(FillMethod::Radial360);
    image.SetFillOrigin(FillOrigin::RadialLeft);
    EXPECT_EQ(image.GetFillOrigin(), 3);
    ui_test::ExpectArgumentError([&] { image.SetFillOrigin(-1); }, "fillOrigin");
    // Left (3) has no horizontal meaning: back to the first origin.
    image.SetFillMethod(FillMethod::Horizontal);
    EXPECT_EQ(image.GetFillOrigin(), 0);
}

TEST(TextTest, FontSizeNeverNegative) {
    Scene scene;
    Text& text = scene.CreateObject("Label").AddComponent<Text>("MAX");
    text.SetFontSize(-3);
    EXPECT_FLOAT_EQ(text.FontSize(), 0);
    text.SetFontSize(36.5f);
    EXPECT_FLOAT_EQ(text.FontSize(), 36.5f);
    EXPECT_EQ(text.GetText(), "MAX");
}

}  // namespace
